/*
 * Asks the shared loader for a picture and sorts the outcome into three cases: returned at once,
 * announced later through arrived(), or remembered as failed.
 */
#include "item/RowPictures.h"

#include "utils/RoomContext.h"

std::shared_ptr<const QImage> RowPictures::picture(const QString& url) {
    if (url.isEmpty() || m_failed.contains(url) || m_waiting.contains(url))
        return nullptr;
    ImageLoadHelper* loader = RoomContext::getInstanceOfLoadHelper();
    struct Ask {
        bool inside = true;
        bool answered = false;
        ImageLoadHelper::Picture got;
    };
    auto ask = std::make_shared<Ask>();
    loader->loadBytes(url, this, [this, ask, url](const ImageLoadHelper::Answer& a) {
        ask->answered = true;
        ask->got = a.picture;
        // An answer given during loadBytes() itself goes back as the return value, without
        // arrived(), so painting does not ask for another repaint.
        if (ask->inside)
            return;
        m_waiting.remove(url);
        if (!a.picture)
            m_failed.insert(url);
        else
            Q_EMIT arrived(url);
    });
    ask->inside = false;
    if (!ask->answered) {
        m_waiting.insert(url);
        return nullptr;
    }
    if (!ask->got)
        m_failed.insert(url);
    return ask->got;
}
