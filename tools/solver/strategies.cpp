#include "strategies.h"

namespace kulibrix::solver {

std::vector<Strategy> strategies() {
    const auto limits = [](double weight, int colourChanges, std::size_t maxStates) {
        SearchLimits l;
        l.weight = weight;
        l.colourChanges = colourChanges;
        l.maxStates = maxStates;
        return l;
    };
    SearchLimits byMarking;
    byMarking.markingByMarking = true;
    byMarking.maxStates = 30'000'000;

    constexpr int any = SearchLimits::AnyChanges;
    return {{"fastest", limits(1.0, any, 1'000'000)},  {"by-marking", byMarking},
            {"one-colour", limits(1.0, 0, 3'000'000)}, {"weighted", limits(2.0, any, 3'000'000)},
            {"one-change", limits(2.0, 1, 3'000'000)}, {"hasty", limits(8.0, any, 6'000'000)}};
}

}  // namespace kulibrix::solver
