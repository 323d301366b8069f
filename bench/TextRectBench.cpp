// TextRect of one 40-character line in the default font; reported, no target.

#include "PairTiming.h"

namespace {

constexpr char FortyCharacters[] = "Forty characters of text in one TextRect";
static_assert(sizeof FortyCharacters - 1 == 40);

void TextRect(benchmark::State& state)
{
    const QString text = QString::fromLatin1(FortyCharacters);
    const auto write = [&text](TBenchSurface& surface) {
        surface.Canvas.TextRect({100, 100, 900, 140}, 100, 100, text,
                                TCanvas::tfLeft | TCanvas::tfTop);
    };
    RunAlone(state, {3840, 2160}, {}, write);
}

} // namespace

BENCHMARK(TextRect)->Apply(SurfaceTiming);
