// Conversion time against cell length: it must grow linearly, whatever the cell holds.
#include "simulation/NumberConversion.h"

#include <benchmark/benchmark.h>

#include <string>

namespace nebulor {
namespace {

void RealWithManyDigits(benchmark::State& state) {
    // For a range of 10 the text is "0.3333333333E-7", 15 characters; only the run of digits grows
    // with the range.
    const std::string text = "0." + std::string(state.range(0), '3') + "E-7";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseReal(text, '.'));
    }
    // The digit count, not the whole text's length, is the N that Complexity() fits the measured
    // times against.
    state.SetComplexityN(state.range(0));
}
// A multiplier of 10 from 10 to 1'000'000 gives six lengths: 10, 100, 1'000, 10'000, 100'000 and
// 1'000'000.
BENCHMARK(RealWithManyDigits)->RangeMultiplier(10)->Range(10, 1'000'000)->Complexity();

void RealWithHugeExponent(benchmark::State& state) {
    // For a range of 10 this is "1E9999999999": the exponent's own digits grow, not the mantissa.
    const std::string text = "1E" + std::string(state.range(0), '9');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseReal(text, '.'));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RealWithHugeExponent)->RangeMultiplier(10)->Range(10, 1'000'000)->Complexity();

void IntegerWithLeadingZeros(benchmark::State& state) {
    // Whatever the range, the integer's value stays 7; only the leading zeros lengthen the text.
    const std::string text = std::string(state.range(0), '0') + "7";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseInteger(text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(IntegerWithLeadingZeros)->RangeMultiplier(10)->Range(10, 1'000'000)->Complexity();

} // namespace
} // namespace nebulor
