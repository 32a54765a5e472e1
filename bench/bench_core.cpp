// Costs of the platform core: one listener call of the event dispatcher, and one insert into
// a sorted observable list of 20,000 rows.
#include "BenchMain.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/ObservableList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <random>

namespace {

// The argument is the number of listeners on one event type. Items are listener calls, not
// dispatches, so 1000 dispatches to 100 listeners count as 100,000 and the rates compare across
// arguments.
void BM_DispatcherListenerCall(benchmark::State& state) {
    EventDispatcher d;
    QObject owner;
    const QString type = QStringLiteral("bench_event");
    const int listeners = static_cast<int>(state.range(0));
    int64_t calls = 0;
    for (int i = 0; i < listeners; ++i)
        d.addEventListener(type, &owner, [&calls](Event&) { ++calls; });
    Event e(type);
    for (auto _ : state) {
        d.dispatchEvent(e);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_DispatcherListenerCall)->Arg(1)->Arg(10)->Arg(100);

// The property's name is the same string that setSort is given below as its sort field.
class Row : public ObservableRecord {
public:
    explicit Row(double o) { _order = o; }
    Prop<double> _order{this, "_order"};
};

void BM_SortedListInsert(benchmark::State& state) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> dist(0, 10000);
    ObservableList<Row> list;
    // Set before filling, so the 20,000 rows are added to a list that already has its order.
    list.setSort(
        [](const Row& a, const Row& b) { return sortorder::descending(a._order, b._order); },
        {QStringLiteral("_order")});
    for (int i = 0; i < 20000; ++i)
        list.addItem(std::make_shared<Row>(dist(rng)));
    for (auto _ : state) {
        // Creating the row and drawing its number are timed along with the insert.
        auto row = std::make_shared<Row>(dist(rng));
        list.addItem(row);
        // Taking the row out again, untimed, makes each insert meet a list of 20,000 rows.
        state.PauseTiming();
        list.removeItem(row);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rows"] = list.length();
}
BENCHMARK(BM_SortedListInsert);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
