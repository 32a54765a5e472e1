// The hall's room grid: one page of ten room tiles laid out and painted into an offscreen
// picture of the whole stage (980 x 640, scale 1), their pictures already held decoded by the
// hall's loader. The baseline in the same run paints the same stage with no tiles, so the
// ratio shows what the tiles themselves cost.
#include "BenchMain.h"
#include "chat/ktv_Chat.h"
#include "chat/model/HallObject.h"
#include "item/HallRightGroupInnerClass0.h"
#include "item/HallRoomItemRenderer.h"
#include "model/RoomObject.h"
#include "platform/core/ObservableList.h"
#include "platform/ui/Stage.h"
#include "ui/HallRightGroup.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"
#include "utils/ImageLoadHelper.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kRooms = 10;
constexpr int kRepetitions = 9;
const QSize kStage(980, 640);
// Where the hall puts its grid: right of the 200-wide menu, under the 50-high bar.
const QRect kGridArea(200, 50, 780, 590);

QByteArray roomJpeg(int id) {
    QImage image(240, 160, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 160);
    g.setColorAt(0, QColor::fromHsv((id * 47) % 360, 170, 200));
    g.setColorAt(1, QColor::fromHsv((id * 47 + 90) % 360, 200, 60));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 255, 255, 90));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(20 + i * 40, 40 + (i * 29 + id * 7) % 60), 18, 18);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The stage with the grid showing one kept page, every picture on disk and then held by the
// hall's loader, as when the user has come back to the hall.
struct HallStage {
    QTemporaryDir dir;
    QWidget stage;
    HallRightGroup* grid = nullptr;
    bool ready = false;

    explicit HallStage(bool withRooms) {
        stage::setSize(kStage);
        FileHelper::setUserDirectory(dir.path());
        auto rooms = std::make_shared<ObservableList<RoomObject>>();
        for (int id = 1; withRooms && id <= kRooms; ++id) {
            const QString url = HallRoomItemRenderer::pictureUrl(static_cast<uint32_t>(id));
            (void)FileHelper(ImageLoadHelper::cacheFileName(url), ImageLoadHelper::NATIVE_PATH)
                .write(roomJpeg(id));
            bool held = false;
            HallContext::getInstanceOfLoadHelper()->loadBytes(
                url, nullptr,
                [&](const ImageLoadHelper::Answer& a) { held = a.picture != nullptr; }, true, false,
                false);
            if (!held)
                return;
            rooms->addItem(std::make_shared<RoomObject>(
                static_cast<uint32_t>(20 + id), "", "", "", static_cast<uint32_t>(id), 200,
                QStringLiteral("周末K歌派对 %1").arg(id), QStringLiteral("主持人%1").arg(id), 0, 0,
                "", "", false));
        }
        HallObject& hall = ktv_Chat::getInstance().hallInfoObject();
        hall.setRoomArray(rooms);
        hall._currentTitle = QStringLiteral("新人歌手");
        hall._currentKind = 1;
        hall._currentItem = 0;
        hall._curPage = 1;
        hall._totalPage = 3;

        stage.resize(kStage);
        grid = new HallRightGroup(&stage);
        grid->setGeometry(kGridArea);
        stage.show();
        grid->show();
        // The grid fills itself on its start timer.
        QElapsedTimer waited;
        waited.start();
        while (grid->tiles().size() != static_cast<size_t>(rooms->length()) &&
               waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ready = grid->tiles().size() == static_cast<size_t>(rooms->length());
        for (auto* tile : grid->tiles())
            ready = ready && tile->hasCover();
    }
    ~HallStage() {
        grid->dispose();
        delete grid;
        ktv_Chat::getInstance().hallInfoObject().release();
        HallContext::dispose();
        FileHelper::setUserDirectory({});
    }
};

void paintPage(benchmark::State& state, bool withRooms) {
    HallStage hall(withRooms);
    if (!hall.ready) {
        state.SkipWithError("the kept page or its pictures did not show");
        return;
    }
    QImage image(kStage, QImage::Format_ARGB32_Premultiplied);
    int nudge = 0;
    for (auto _ : state) {
        // A width change of one pixel lays the tiles out again.
        nudge ^= 1;
        hall.grid->resize(kGridArea.width() - nudge, kGridArea.height());
        image.fill(Qt::white);
        hall.stage.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["tiles"] = static_cast<double>(hall.grid->tiles().size());
}

void BM_HallGridPage(benchmark::State& state) {
    paintPage(state, true);
}
BENCHMARK(BM_HallGridPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// Baseline: the same pane laid out and painted with no tiles.
void BM_HallGridEmpty(benchmark::State& state) {
    paintPage(state, false);
}
BENCHMARK(BM_HallGridEmpty)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
