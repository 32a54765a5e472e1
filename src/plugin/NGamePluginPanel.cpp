/*
 * Runs the game centre from the choice of a game to its closing. A selection event leads to
 * onGameSelected(), which checks the package's entry module and has a ktvPlugin host load it;
 * onLoadComplete() keeps the root it is given, listens to the chat and sends the auth message.
 * Chat messages are then unwrapped by onModCmd() and passed by deliver() to the game's module,
 * while recvMessage() wraps what the module sends out. Closing, ending and destruction share
 * release(), which drops the game and retires its host. close() needs setup() and open() to have
 * run.
 */
#include "plugin/NGamePluginPanel.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "common/module/imessage/IMessageModule.h"
#include "common/module/imessage/IMessageRoot.h"
#include "component/CustomImageButton.h"
#include "event/GamePluginClickEvent.h"
#include "event/PanelEvent.h"
#include "event/VideoWindowsEvent.h"
#include "game/plugin/PluginError.h"
#include "platform/core/Log.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ScreenId.h"
#include "platform/ui/Stage.h"
#include "plugin/GamePluginInnerPanel.h"
#include "plugin/ktvPlugin.h"
#include "skins/SkinPainter.h"
#include "ui/HallArt.h"
#include "ui/ScreenTitleBar.h"
#include "utils/FileHelper.h"
#include "utils/GameDescriptor.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Module code may raise anything (and so may a close without setup): the error ends here.
template <class F>
bool shielded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "game centre:" << pluginErrorText(e);
    } catch (...) {
        qWarning().noquote() << "game centre:" << unknownPluginErrorText();
    }
    return false;
}

// A rounded, see-through dark card.
class Card final : public QWidget {
public:
    Card(QWidget* parent, double scale, int alpha)
        : QWidget(parent)
        , m_scale(scale)
        , m_alpha(alpha) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The radius never exceeds half the height, so a very low card gets round ends.
        const double r = std::min(height() / 2.0, 14 * m_scale);
        QPainterPath path;
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        p.fillPath(path, QColor(0x1c, 0x27, 0x4a, m_alpha));
        p.setPen(QPen(QColor(0xff, 0xff, 0xff, 60), 1));
        p.drawPath(path);
    }

private:
    double m_scale;
    int m_alpha;
};

QLabel* plainLabel(QWidget* parent, double scale, double size) {
    auto* l = new QLabel(parent);
    // Tips can carry text from a chat event; as plain text, any markup in it is shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setFont(skinpaint::font(size * scale, false));
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

CustomImageButton* captionButton(QWidget* parent, double scale, const QString& text) {
    auto* b = new CustomImageButton(parent, scale);
    b->setText(text);
    b->setFontSize(16);
    b->setAccessibleName(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// "halvex/<package>/" with a package name that stays in its folder.
bool isPackageFolder(const QString& savepath) {
    static const QString kRoot = QStringLiteral("halvex/");
    if (!savepath.startsWith(kRoot) || !savepath.endsWith(u'/'))
        return false;
    // "halvex/abc/" yields "abc", which must come back unchanged from packageNameOf("abc.x").
    // "halvex/" and "halvex//" both yield an empty name and are refused.
    const QString name = savepath.mid(kRoot.size(), savepath.size() - kRoot.size() - 1);
    return !name.isEmpty() && gamepackage::packageNameOf(name + QStringLiteral(".x")) == name;
}

bool isText(const Json& v) {
    return v.is_string();
}

} // namespace

NGamePluginPanel::NGamePluginPanel(QWidget* parent)
    : StageWidget(parent)
    , m_scaleUI(stage::scale()) {
    m_gameLayer = new QWidget(this);
    m_gameLayer->setObjectName(QStringLiteral("gameLayer"));

    m_statusPill = new Card(this, m_scaleUI, 200);
    m_busy = new BusyIndicator(m_statusPill, QColor(0xff, 0x4f, 0x7b));
    m_status = plainLabel(m_statusPill, m_scaleUI, 16);
    // layoutControls() sizes the pill from the width of a single line, so this label must not
    // wrap.
    m_status->setWordWrap(false);
    m_statusPill->hide();

    m_dialog = new Card(this, m_scaleUI, 255);
    m_dialogCaption = plainLabel(m_dialog, m_scaleUI, 19);
    m_dialogCaption->setText(QStringLiteral("系统提示"));
    m_dialogCaption->setFont(skinpaint::font(19 * m_scaleUI, true));
    m_dialogCaption->setStyleSheet(QStringLiteral("color: #ff7b9c; background: transparent;"));
    m_dialogText = plainLabel(m_dialog, m_scaleUI, 17);
    m_register = captionButton(m_dialog, m_scaleUI, QStringLiteral("注册"));
    m_login = captionButton(m_dialog, m_scaleUI, QStringLiteral("登录"));
    m_close = captionButton(m_dialog, m_scaleUI, QStringLiteral("关闭"));
    m_dialog->hide();
    connect(m_register, &QAbstractButton::clicked, this,
            [this] { closeGuarded(QVariant::fromValue(ScreenId::Register)); });
    connect(m_login, &QAbstractButton::clicked, this,
            [this] { closeGuarded(QVariant::fromValue(ScreenId::Login)); });
    connect(m_close, &QAbstractButton::clicked, this,
            [this] { shielded([this] { requestCloseToPlugin(); }); });

    m_actionBar = new ScreenTitleBar(this, m_scaleUI, QStringLiteral("游戏中心"));
    m_actionBar->backButton()->setFocusPolicy(Qt::NoFocus);
    // The back area.
    connect(m_actionBar->backButton(), &QAbstractButton::clicked, this,
            [this] { shielded([this] { requestCloseToPlugin(); }); });
}

NGamePluginPanel::~NGamePluginPanel() {
    // The hosts go before the child widgets: their plug-ins take their elements out of the
    // game layer.
    m_onClosed = nullptr;
    release();
    // The timer set by retireHost() does not fire once the panel is gone, so the hosts are
    // destroyed here directly.
    destroyRetiredHosts();
}

CustomImageButton* NGamePluginPanel::backButton() const {
    return m_actionBar->backButton();
}

// ---- what the room screen calls -------------------------------------------------------------

void NGamePluginPanel::setup(CloseCallback onClosed) {
    // The callback is used up by one close; close() throws if none is set.
    m_onClosed = std::move(onClosed);
}

void NGamePluginPanel::open() {
    m_open = true;
}

void NGamePluginPanel::bindData(std::shared_ptr<GamePluginArray> games) {
    // The shared pointer is kept so that a list widget made later can still be filled from it, see
    // ensureSelector().
    m_games = std::move(games);
    if (m_selector)
        m_selector->bindData(m_games.get());
}

void NGamePluginPanel::ensureSelector() {
    if (m_selector)
        return;
    m_selector = new GamePluginInnerPanel(this, m_scaleUI);
    m_selector->stackUnder(m_statusPill);
    m_selector->setVisible(m_state == STATE_SELECT);
    layoutControls();
    // A list handed over before the list existed.
    if (m_games)
        m_selector->bindData(m_games.get());
}

void NGamePluginPanel::addedToStage() {
    // The list is made at whichever comes first, joining the stage or being shown; the second call
    // finds it and returns.
    ensureSelector();
    GamePluginClickEvent::dispatcher().listen<GamePluginClickEvent>(
        GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, this,
        [this](GamePluginClickEvent& e) { onGameSelected(e); });
}

void NGamePluginPanel::removedFromStage() {
    GamePluginClickEvent::dispatcher().removeOwner(this);
}

void NGamePluginPanel::showEvent(QShowEvent* event) {
    StageWidget::showEvent(event);
    ensureSelector();
}

// ---- choosing and loading a game ------------------------------------------------------------

void NGamePluginPanel::onGameSelected(GamePluginClickEvent& e) {
    // One game per panel: a second selection is ignored while a game is held, and after closing
    // m_closed blocks any further one.
    if (m_currentGamePlugin || !e.gamePlugin || m_closed)
        return;
    m_currentGamePlugin = e.gamePlugin;
    m_gameName = m_currentGamePlugin->name();
    setState(STATE_LOGIN);
    const GamePlugin& game = *m_currentGamePlugin;
    const QString folder = QDir::cleanPath(FileHelper::userDirectory() + u'/' + game.savepath());
    // The base is a file address with exactly one slash at its end, so that a relative module path
    // can be appended directly. It has to be set before checkedModule(), which builds the module's
    // address from it.
    m_basePath = QUrl::fromLocalFile(folder).toString();
    while (m_basePath.endsWith(u'/'))
        m_basePath.chop(1);
    m_basePath += u'/';
    const QString module = checkedModule(game);
    if (!module.isEmpty()) {
        // The number ties the callback to this host. If the host is made under 1 and then retired,
        // the counter moves to 2 and a late answer carrying 1 is dropped; the guarded pointer
        // covers the case where the panel itself is gone.
        const quint64 generation = ++m_hostGeneration;
        QPointer<NGamePluginPanel> self(this);
        m_Instance = std::make_unique<ktvPlugin>(
            this,
            [self, generation](const QString& url, IMessageRoot* root, const QString& cmd) {
                if (self && self->m_Instance && self->m_hostGeneration == generation)
                    self->onLoadComplete(url, root, cmd);
            },
            m_basePath);
        // Loading starts after m_Instance is assigned, since the callback ignores answers while
        // that is empty.
        m_Instance->AddLoadPlugin(module, game.cmd());
    } else {
        qWarning().noquote() << "game centre: the package's entry module is refused";
    }
    setTips(TIPS_LOADING);
}

QString NGamePluginPanel::checkedModule(const GamePlugin& game) {
    const QString content = game.modulefile();
    // An empty result means refused. The checks go from the form of the two paths to the real file
    // on disk, and end with the address the loader will use.
    if (!isPackageFolder(game.savepath()) || !gamedescriptor::isSafeModulePath(content))
        return {};
    const QString folder = QDir::cleanPath(FileHelper::userDirectory() + u'/' + game.savepath());
    const std::optional<QString> inside = gamedescriptor::moduleFileInside(folder, content);
    if (!inside)
        return {};
    // The loader opens what the address turns back into: it must be the very file checked.
    const QUrl address(m_basePath + content);
    // Turning text into an address can change it: in a name such as "a#b" the part from "#" on
    // becomes a fragment and drops out of the local path, so the comparison below would fail.
    if (!address.isValid() || !address.isLocalFile())
        return {};
    // canonicalFilePath() resolves symbolic links and is empty for a file that does not exist.
    if (QFileInfo(address.toLocalFile()).canonicalFilePath() != *inside)
        return {};
    return content;
}

void NGamePluginPanel::onLoadComplete(const QString&, IMessageRoot* root, const QString& cmd) {
    // An answer for any command other than the held game's is ignored.
    if (!m_currentGamePlugin || cmd != m_currentGamePlugin->cmd())
        return;
    m_root = root;
    setTips(TIPS_LOADED);
    // Listening before anything is sent.
    _chatInstance = &ktv_Chat::getInstance();
    _chatInstance->listen<ktv_ChatEvent>(ktv_ChatEvent::MODCMD, this,
                                         [this](ktv_ChatEvent& e) { onModCmd(e); });
    _chatInstance->listen<ktv_ChatEvent>(ktv_ChatEvent::DAOJUSYSTEMMESSAGE, this,
                                         [this](ktv_ChatEvent& e) { onSystemDialog(e); });
    // Without a root no auth message is sent, and deliver() drops whatever the listeners bring in.
    if (!m_root)
        return;
    setTips(TIPS_PLAYING);
    // Built as nested envelopes, outermost first: CMD_GAME, CMD_GIFT, the game's own command, then
    // CMD_AUTH. A braced list made up of name and value pairs becomes a JSON object.
    const Json auth = {
        {"cmd", "CMD_GAME"},
        {"msg",
         {{"cmd", "CMD_GIFT"},
          {"msg",
           {{"cmd", m_currentGamePlugin->cmd().toStdString()}, {"msg", {{"cmd", "CMD_AUTH"}}}}}}}};
    _chatInstance->SendJSON(json::writeText(auth));
}

// ---- the relay --------------------------------------------------------------------------------

void NGamePluginPanel::onModCmd(ktv_ChatEvent& e) {
    if (!m_currentGamePlugin || !_chatInstance)
        return;
    // A message for the game has three envelopes, {"cmd": "CMD_MOD", "msg": {"cmd": type, "msg":
    // {"cmd": game command, "msg": payload}}}. Each level must be an object with a text "cmd" that
    // matches; otherwise the message belongs to someone else and is passed over silently.
    const Json& record = e.param;
    if (!record.is_object() || !isText(json::field(record, "cmd")) ||
        toText(record, "cmd") != QLatin1String("CMD_MOD"))
        return;
    const Json& level2 = json::field(record, "msg");
    if (!level2.is_object() || !isText(json::field(level2, "cmd")) ||
        toText(level2, "cmd") != m_currentGamePlugin->type())
        return;
    const Json& level3 = json::field(level2, "msg");
    if (!level3.is_object() || !isText(json::field(level3, "cmd")) ||
        toText(level3, "cmd") != m_currentGamePlugin->cmd())
        return;
    const Json& payload = json::field(level3, "msg");
    // A discarded value is not a usable JSON value, so the module is handed null in its place.
    deliver(payload.is_discarded() ? Json() : payload);
}

void NGamePluginPanel::deliver(const Json& payload) {
    // The module is created by the first payload that arrives, not at load time, and is reused for
    // those that follow.
    if (!m_gameMj) {
        if (!m_root)
            return;
        const Json params = {{"cmd", m_currentGamePlugin->cmd().toStdString()},
                             {"url", ""},
                             {"selfuin", _chatInstance->myInfo()._Uin.get()}};
        IMessageModule* made = nullptr;
        // createModule() runs plug-in code that may close the panel, which clears m_root.
        // Comparing with this copy afterwards shows that, and keeps a module of a released game
        // from being stored.
        IMessageRoot* root = m_root;
        shielded([&] { made = root->createModule(QString(), this, this, m_basePath, params); });
        // Nothing made: the payload is dropped, and the next message tries again.
        if (!made || m_root != root)
            return;
        m_gameMj = made;
    }
    // The call may lead back into release(), which clears m_gameMj, so it goes through a local
    // copy.
    IMessageModule* module = m_gameMj;
    shielded([&] { module->recvMessage(payload); });
}

void NGamePluginPanel::recvMessage(const Json& message) {
    // This is the module's way to the panel. CMD_NETWORK with a non-null "instance" is wrapped and
    // sent to the server side through the chat, "Esc" closes the panel, and other commands have no
    // effect.
    if (!message.is_object())
        return;
    const QString cmd = toText(message, "cmd");
    const Json& instance = json::field(message, "instance");
    if (cmd == QLatin1String("CMD_NETWORK") && !instance.is_discarded() && !instance.is_null()) {
        if (!_chatInstance || !m_currentGamePlugin)
            return;
        Json level3 = {{"cmd", m_currentGamePlugin->cmd().toStdString()}};
        // A message without "msg" is sent on without one, rather than with a null in its place.
        if (message.contains("msg"))
            level3["msg"] = message["msg"];
        const Json envelope = {
            {"cmd", "CMD_GAME"},
            {"msg", {{"cmd", m_currentGamePlugin->type().toStdString()}, {"msg", level3}}}};
        _chatInstance->SendRequestPlugin(envelope);
        return;
    }
    if (cmd == QLatin1String("Esc")) {
        VideoWindowsEvent open(VideoWindowsEvent::VIDEOWINDOWS_EVENT,
                               VideoWindowsEvent::WINDOWS_OPEN);
        VideoWindowsEvent::videoWindowsDispatcher().dispatchEvent(open);
        // The caller is module code, so a missing setup is logged here instead of being thrown
        // into it.
        closeGuarded({});
    }
}

void NGamePluginPanel::onSystemDialog(ktv_ChatEvent& e) {
    // A guest gets the error dialog with the register and login buttons; anyone else gets the
    // notice with just a close button. The text is set first, so the dialog appears with it
    // already in place.
    const bool guest = _chatInstance && _chatInstance->myInfo()._bTourists.get();
    setTips(toText(e.param, "str"));
    setState(guest ? STATE_ERROR : STATE_NOTIFY);
}

// ---- closing ----------------------------------------------------------------------------------

void NGamePluginPanel::requestCloseToPlugin() {
    // With a module running, the panel does not close here: the module is told of the request and
    // closes the panel itself, for instance by sending "Esc" to recvMessage(). With no module
    // there is nobody to ask, and the panel closes at once.
    if (IMessageModule* module = m_gameMj) {
        shielded([&] { module->recvMessage(Json{{"cmd", "REQUEST_CLOSE"}}); });
        return;
    }
    VideoWindowsEvent open(VideoWindowsEvent::VIDEOWINDOWS_EVENT, VideoWindowsEvent::WINDOWS_OPEN);
    VideoWindowsEvent::videoWindowsDispatcher().dispatchEvent(open);
    // Can throw when setup() was not called, which is why the buttons call this method through
    // shielded().
    close();
}

void NGamePluginPanel::closePanel(const QVariant& screen) {
    // A valid screen means the user is going on to that screen, so the video windows are asked to
    // open only when there is none.
    if (!screen.isValid()) {
        VideoWindowsEvent open(VideoWindowsEvent::VIDEOWINDOWS_EVENT,
                               VideoWindowsEvent::WINDOWS_OPEN);
        VideoWindowsEvent::videoWindowsDispatcher().dispatchEvent(open);
    }
    close(screen);
}

void NGamePluginPanel::closeGuarded(const QVariant& screen) {
    try {
        close(screen);
    } catch (const std::exception& e) {
        qWarning().noquote() << "game centre:" << QString::fromUtf8(e.what());
    }
}

void NGamePluginPanel::close(const QVariant& screen) {
    if (!m_open)
        return;
    // Both the callback and the closing event run foreign code that may delete this panel, so the
    // pointer is tested after each before any member is touched.
    QPointer<NGamePluginPanel> self(this);
    PopUpManager::removePopUp(this);
    if (!m_onClosed)
        throw PluginError(SETUP_ERROR);
    // The callback is moved out of the member before it runs, so it cannot be called a second
    // time.
    if (CloseCallback done = std::exchange(m_onClosed, nullptr))
        done();
    if (!self)
        return;
    // The game is let go before the event goes out, so its listeners find a panel that no longer
    // holds a game or listens to the chat.
    release();
    m_closed = true;
    PanelEvent closing(PanelEvent::PANEL_EVENT, PanelEvent::OP_CLOSE, PanelEvent::PANEL_PLUGIN,
                       screen);
    PanelEvent::panelDispatcher().dispatchEvent(closing);
    if (self)
        m_open = false;
}

void NGamePluginPanel::end() {
    // The quiet way out: unlike close(), it neither calls the callback nor sends a closing event.
    // After a completed close, or a second time, it does nothing.
    if (m_closed)
        return;
    m_closed = true;
    m_open = false;
    m_onClosed = nullptr;
    PopUpManager::removePopUp(this);
    release();
}

void NGamePluginPanel::release() {
    // The root and the module are plain pointers that nothing here deletes; they are cleared
    // before the host is retired so that no later message reaches them. Running this twice is
    // harmless, as each step copes with members already cleared.
    m_root = nullptr;
    m_gameMj = nullptr;
    retireHost();
    // The chat pointer is set when the listeners are registered, so a null one means there are
    // none to remove.
    if (_chatInstance) {
        _chatInstance->removeEventListener(ktv_ChatEvent::MODCMD, this);
        _chatInstance->removeEventListener(ktv_ChatEvent::DAOJUSYSTEMMESSAGE, this);
        _chatInstance = nullptr;
    }
    m_onClosed = nullptr;
    m_currentGamePlugin = nullptr;
}

void NGamePluginPanel::retireHost() {
    if (!m_Instance)
        return;
    // From here on an answer from the old host no longer matches and is ignored.
    ++m_hostGeneration;
    m_retired.push_back(std::move(m_Instance));
    // A close may come from inside the plug-in's own call, as with "Esc". Destroying the host at
    // that point would remove code still on the stack, so it waits in m_retired for a later turn
    // of the event loop.
    QTimer::singleShot(0, this, [this] { destroyRetiredHosts(); });
}

void NGamePluginPanel::destroyRetiredHosts() {
    while (!m_retired.empty()) {
        std::unique_ptr<ktvPlugin> host = std::move(m_retired.back());
        // The host leaves the list before Destroy() runs, so a nested call cannot pick it up
        // again; if Destroy() throws, the error is logged and the host is still deleted.
        m_retired.pop_back();
        shielded([&] { host->Destroy(); });
        host.reset();
    }
}

// ---- states -----------------------------------------------------------------------------------

void NGamePluginPanel::setState(const QString& state) {
    if (m_state == state)
        return;
    // Noted before the state is overwritten, as the tiles are dropped only on the way out of the
    // list.
    const bool leavingList = m_state == STATE_SELECT;
    m_state = state;
    if (m_selector) {
        m_selector->setVisible(m_state == STATE_SELECT);
        // The list leaves the screen for good: its tiles go.
        if (leavingList)
            m_selector->clearTabs();
    }
    const bool dialog = m_state == STATE_ERROR || m_state == STATE_NOTIFY;
    // The login state shows the pill, the error state the dialog with register and login, and the
    // notify state the dialog with close.
    m_statusPill->setVisible(m_state == STATE_LOGIN);
    m_dialog->setVisible(dialog);
    m_register->setVisible(m_state == STATE_ERROR);
    m_login->setVisible(m_state == STATE_ERROR);
    m_close->setVisible(m_state == STATE_NOTIFY);
    // Needed after the visibility changes: the register and login buttons are given their places
    // only in the error state.
    layoutControls();
    update();
    Q_EMIT stateChanged(m_state);
}

void NGamePluginPanel::setTips(const QString& tips) {
    // The same text goes to the pill and to the dialog; the state decides which of them is seen.
    m_tips = tips;
    m_status->setText(tips);
    m_dialogText->setText(tips);
    // The spinner turns until the game has been entered.
    m_busy->setVisible(tips == TIPS_LOADING || tips == TIPS_LOADED);
    // The pill's width depends on the text and on whether the spinner is hidden, so the layout
    // follows both changes.
    layoutControls();
    Q_EMIT tipsChanged(m_tips);
}

// ---- the game layer ---------------------------------------------------------------------------

std::vector<QWidget*> NGamePluginPanel::liveElements() const {
    std::vector<QWidget*> out;
    // Plug-ins may delete an element or move it to another parent without telling the panel. Such
    // entries stay in m_elements but are left out here, so the other element methods work from
    // this list and not from the raw one.
    for (const QPointer<QWidget>& w : m_elements)
        if (w && w->parentWidget() == m_gameLayer)
            out.push_back(w);
    return out;
}

void NGamePluginPanel::restackElements() {
    // Raising them in list order leaves the last element on top.
    for (QWidget* w : liveElements())
        w->raise();
}

void NGamePluginPanel::insertElement(QWidget* element, int index) {
    if (!element || element == m_gameLayer)
        return;
    std::vector<QWidget*> live = liveElements();
    // The element is taken out first, so the index counts the others only. With A, B, C, putting A
    // at 2 gives B, C, A; an index of 9 means the end and a negative one the start.
    live.erase(std::remove(live.begin(), live.end(), element), live.end());
    index = std::clamp(index, 0, static_cast<int>(live.size()));
    live.insert(live.begin() + index, element);
    // Changing the parent hides a widget, hence the show() at the end.
    if (element->parentWidget() != m_gameLayer)
        element->setParent(m_gameLayer);
    m_elements.assign(live.begin(), live.end());
    restackElements();
    element->show();
}

void NGamePluginPanel::removeElement(QWidget* element) {
    const std::vector<QWidget*> live = liveElements();
    // An element that does not sit in the game layer is left untouched, whoever owns it.
    if (!element || std::find(live.begin(), live.end(), element) == live.end())
        return;
    m_elements.erase(std::remove(m_elements.begin(), m_elements.end(), element), m_elements.end());
    element->hide();
    // With no parent the element is no longer deleted along with the panel; its life is up to
    // whoever holds it.
    element->setParent(nullptr);
}

void NGamePluginPanel::moveElement(QWidget* element, int index) {
    const std::vector<QWidget*> live = liveElements();
    // Unlike insertElement(), this does not adopt a widget that is not in the layer yet.
    if (std::find(live.begin(), live.end(), element) == live.end())
        return;
    insertElement(element, index);
}

int NGamePluginPanel::elementIndex(QWidget* element) const {
    const std::vector<QWidget*> live = liveElements();
    const auto it = std::find(live.begin(), live.end(), element);
    // -1 stands for an element that is not in the layer.
    return it == live.end() ? -1 : static_cast<int>(it - live.begin());
}

int NGamePluginPanel::elementCount() const {
    return static_cast<int>(liveElements().size());
}

// ---- look -------------------------------------------------------------------------------------

void NGamePluginPanel::resizeEvent(QResizeEvent*) {
    layoutControls();
}

void NGamePluginPanel::layoutControls() {
    const double s = m_scaleUI;
    // Design units are scaled and rounded one by one, so the positions below are sums of whole
    // pixels.
    auto px = [s](double v) { return static_cast<int>(std::lround(v * s)); };
    const int bar = px(ScreenTitleBar::BAR_HEIGHT);
    m_actionBar->setGeometry(0, 0, width(), bar);
    m_gameLayer->setGeometry(0, bar, width(), height() - bar);
    if (m_selector)
        m_selector->setGeometry(0, bar, width(), height() - bar);

    // The status line, at the foot of the game area.
    const QFontMetrics fm(m_status->font());
    // isHidden() tells whether the spinner itself was switched off. isVisible() would also be
    // false whenever the pill or the panel is not on screen, and the spinner would lose its space.
    const int spin = m_busy->isHidden() ? 0 : px(26);
    const int gap = spin ? px(10) : 0;
    const int textW = std::min(fm.horizontalAdvance(m_status->text()) + px(4), width() - px(120));
    const int pillH = px(44);
    // At scale 1 on an 800 pixel panel, a 96 pixel text gives textW = 100. With the spinner the
    // content is 136 wide, 184 with the padding, so the minimum of 200 applies; the content starts
    // at 32 and the text at 68.
    const int pillW = std::max(px(200), textW + spin + gap + px(48));
    m_statusPill->setGeometry((width() - pillW) / 2, height() - pillH - px(28), pillW, pillH);
    const int left = (pillW - (textW + spin + gap)) / 2;
    m_busy->setGeometry(left, (pillH - spin) / 2, spin, spin);
    m_status->setGeometry(left + spin + gap, 0, textW, pillH);

    // The dialog, in the middle of the game area.
    const int dw = std::min(px(460), width() - px(40));
    const int pad = px(24);
    const int buttonH = px(42);
    // heightForWidth() gives the wrapped height; when it is not positive, two lines are assumed.
    // The text box is at least 48 units high.
    const int textH = std::max(px(48), m_dialogText->heightForWidth(dw - 2 * pad) > 0
                                           ? m_dialogText->heightForWidth(dw - 2 * pad)
                                           : fm.height() * 2);
    const int captionH = px(30);
    // With the minimum text height at scale 1 this is 24 + 30 + 10 + 48 + 20 + 42 + 24 = 198, and
    // the buttons start at 132.
    const int dh = pad + captionH + px(10) + textH + px(20) + buttonH + pad;
    m_dialog->setGeometry((width() - dw) / 2, bar + (height() - bar - dh) / 2, dw, dh);
    m_dialogCaption->setGeometry(pad, pad, dw - 2 * pad, captionH);
    m_dialogText->setGeometry(pad, pad + captionH + px(10), dw - 2 * pad, textH);
    const int by = pad + captionH + px(10) + textH + px(20);
    const int bw = px(140);
    if (m_state == STATE_ERROR) {
        const int space = px(28);
        // The pair is centred with its gap: in a 460 pixel dialog the buttons start at 76 and 244,
        // leaving 76 on either side.
        const int x0 = (dw - 2 * bw - space) / 2;
        m_register->setGeometry(x0, by, bw, buttonH);
        m_login->setGeometry(x0 + bw + space, by, bw, buttonH);
    }
    m_close->setGeometry((dw - bw) / 2, by, bw, buttonH);

    // Each raise puts a widget above the earlier ones, so the order runs from the bottom up: game,
    // list, pill, dialog, title bar. The bar stays reachable whatever the game shows.
    m_gameLayer->raise();
    if (m_selector)
        m_selector->raise();
    m_statusPill->raise();
    m_dialog->raise();
    m_actionBar->raise();
}

void NGamePluginPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_scaleUI;
    QLinearGradient page(0, 0, 0, height());
    page.setColorAt(0, hallart::kPage);
    page.setColorAt(1, QColor(0xdf, 0xe5, 0xf0));
    p.fillRect(rect(), page);
    // Soft rings in the corners.
    p.setPen(QPen(QColor(0x2d, 0x3f, 0x72, 18), 18 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(width() * 0.08, height() * 0.95), 150 * s, 150 * s);
    p.drawEllipse(QPointF(width() * 0.95, height() * 0.2), 110 * s, 110 * s);
    // While the list is showing, or before a game has been chosen, the background is all there is
    // to paint.
    if (m_gameName.isEmpty() || m_state == STATE_SELECT)
        return;
    // The chosen game's emblem, under whatever the game draws.
    const double bar = ScreenTitleBar::BAR_HEIGHT * s;
    const double side = 104 * s;
    const QRectF area(0, bar, width(), height() - bar);
    // The badge sits above the centre to leave room for the name: at scale 1 its top is 88.4 above
    // the middle and its bottom 15.6 below it.
    const QRectF badge(area.center().x() - side / 2, area.center().y() - side * 0.85, side, side);
    QLinearGradient face(badge.topLeft(), badge.bottomRight());
    face.setColorAt(0, hallart::kAccent);
    face.setColorAt(1, hallart::kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1c, 0x27, 0x4a, 30));
    // The shadow, four units lower, is painted first so that the badge covers all but its lower
    // edge.
    p.drawRoundedRect(badge.translated(0, 4 * s), 24 * s, 24 * s);
    p.setBrush(face);
    p.drawRoundedRect(badge, 24 * s, 24 * s);
    p.setFont(skinpaint::font(48 * s, true));
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, m_gameName.left(1));
    p.setFont(skinpaint::font(20 * s, true));
    p.setPen(hallart::kInk);
    const QRectF nameBox(area.left() + 20 * s, badge.bottom() + 12 * s, area.width() - 40 * s,
                         32 * s);
    // A name too long for the box is cut with an ellipsis; the font is set beforehand because the
    // metrics come from the painter.
    p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(m_gameName, Qt::ElideRight, int(nameBox.width())));
}
