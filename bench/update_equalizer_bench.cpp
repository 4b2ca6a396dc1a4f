// One UpdateEqualizer as a band drag runs it on every move: the curves of the
// current output, its link partner and its link group (four outputs of one
// stage), computed and handed to the chart with every output's curves.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <span>

#include "app/model_cfg.h"
#include "bench/stand_ins.h"
#include "controller/equalizer_manager.h"
#include "virtual_device/virtual_hid_backend.h"

namespace {

// A page without controls: every lookup finds the control that ignores calls.
class NoControls final : public toolkit::ControlAccess {
public:
    toolkit::ControlHandle* FindControl(const std::string&) override { return nullptr; }
    platform::WindowHandle Handle() const override { return 1; }
    void SetTimer(int, int) override {}
    void KillTimer(int) override {}
    void Retranslate() override {}
};

void BM_UpdateEqualizerWithPartnerAndGroup(benchmark::State& state) {
    app::FillModelCfg();
    NoControls page;
    bench::QuietUi ui;
    auto manager = std::make_unique<controller::EqualizerManager>(
        std::make_shared<virtual_device::VirtualHidBackend>());
    manager->Init(page, ui);
    model::Profile& p = manager->WorkingProfile();
    for (int c = 0; c < 10; ++c) {
        p.channels[c].eqSize = 21;
        p.channels[c].bypass = false;
        p.channels[c].crossover.hp = {40, 2, 8, 0};
        p.channels[c].crossover.lp = {8000, 2, 8, 0};
    }
    p.currOutChannel = 0;
    p.linkMode = 1;
    p.linkOutputs[0] = 1;
    p.linkOutputs[1] = 0;
    p.linkGroup[0] = p.linkGroup[1] = p.linkGroup[2] = p.linkGroup[3] = 1;
    for (auto _ : state) {
        manager->Chart().UpdateEqualizer(5);
    }
}
BENCHMARK(BM_UpdateEqualizerWithPartnerAndGroup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
