// Frame overhead of the engine: a scene of 1000 active components, each with
// an Update, a LateUpdate and a FixedUpdate, plus a few routines and scheduled
// calls in flight, stepped at 60 frames per second.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/scene/Engine.h"

namespace {

// The callbacks do one cheap operation each, so that the measured time is mostly the engine's own
// dispatch.
class Busy : public engine::Component {
public:
    float value = 0;
    // Tick schedules itself again, so one Invoke keeps a call pending for good. The name is bound
    // here, ahead of the Invoke in Start.
    void Awake() override { bindOperation("Tick", [this] { value += 1; Invoke("Tick", 0.5); }); }
    void Start() override {
        // One component in a hundred: of 1000, indices 0, 100 and so on to 900, ten in all. index
        // is set after addComponent returns, so it is read in Start.
        if (index % 100 == 0) {
            StartCoroutine(Loop());
            Invoke("Tick", 0.5);
        }
    }
    void Update() override { value += 0.5f; }
    void LateUpdate() override { value *= 0.999f; }
    void FixedUpdate() override { value += 0.25f; }
    int index = 0;

private:
    engine::Routine Loop() {
        for (;;) {
            co_await engine::WaitForSeconds{0.25};
            value = 0;
            co_await engine::NextFrame{};
        }
    }
};

void buildBusyScene(engine::Engine& e, int components) {
    e.registerScene("Bench", [components](engine::Scene& s) {
        for (int i = 0; i < components; ++i) {
            auto& o = s.createObject("Busy" + std::to_string(i));
            o.addComponent<Busy>().index = i;
        }
    });
    e.loadSceneNow("Bench");
    // 120 frames are 2 s of scene time, enough for Tick and Loop to come round several times.
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);  // warm: starts done, buffers grown
}

void BM_FrameOverhead(benchmark::State& state) {
    engine::Engine e;
    buildBusyScene(e, static_cast<int>(state.range(0)));
    for (auto _ : state) e.frame(1.0 / 60);
    // Counts components rather than frames, so the item rate can be compared between sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOverhead)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    engine::Engine e;
    buildBusyScene(e, 1000);
    uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        // The count is process-wide, so it is read right around the frame to leave out the
        // benchmark's own allocations.
        uint64_t before = bench::allocationCount();
        e.frame(1.0 / 60);
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
