#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Runs `f` `vezes` times and prints the median and the worst time under the label.
inline void mede(const char* rotulo, const std::function<void()>& f, int vezes = 20) {
    std::vector<qint64> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer um;
        um.start();
        f();
        tempos.push_back(um.nsecsElapsed() / 1000);
    }
    std::sort(tempos.begin(), tempos.end());
    std::printf("%-44s median %7lld us, worst %7lld us\n", rotulo,
                static_cast<long long>(tempos[tempos.size() / 2]), static_cast<long long>(tempos.back()));
}
