#pragma once
// Helpers of the streamed-scan tests: a tree built from a stream's messages,
// as the window and the command line build it.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "remote/streamed_scan.h"
#include "settings/config_scoped_env.h"
#include "tree/scan_tree.h"

namespace vellora::test {

struct StreamedTree {
    ScanTree tree;
    StreamResult result;
    bool finished = false;  // ScanFinished arrived
};

// Receives every message of `scan` into a tree (at most a minute).
inline StreamedTree collect(StreamedScan& scan) {
    StreamedTree t;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    ScanMessage m;
    while (std::chrono::steady_clock::now() < deadline) {
        const RecvStatus got = scan.receive(m, std::chrono::milliseconds(50));
        if (got == RecvStatus::Closed) break;
        if (got != RecvStatus::Message) continue;
        if (m.kind == MessageKind::ScanFinished) {
            t.finished = true;
            continue;
        }
        t.tree.apply(m);
    }
    t.result = scan.result().value_or(StreamResult{});
    return t;
}

}  // namespace vellora::test
