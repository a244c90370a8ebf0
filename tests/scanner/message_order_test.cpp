#include "scanner/message_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vellora {
namespace {

// Messages written as short words: "S4/1" announces folder 4 below 1, "F7/4"
// is file 7 below 4, "D4" ends folder 4, "E" is ScanFinished.
ScanMessage msg(const std::string& word) {
    const auto slash = word.find('/');
    const auto num = [&](size_t from, size_t to) { return std::stoull(word.substr(from, to)); };
    switch (word[0]) {
        case 'S':
            return ScanMessage::dir_started(0, num(1, slash - 1),
                                            word.substr(slash + 1) == "-" ? NO_PARENT
                                                                           : num(slash + 1, 20),
                                            "d");
        case 'F':
            return ScanMessage::file_scanned(0, num(1, slash - 1), num(slash + 1, 20), 1, 1,
                                             std::nullopt, "f");
        case 'D':
            return ScanMessage::dir_finished(0, num(1, 20), 0);
        default:
            return ScanMessage::scan_finished(0);
    }
}

std::string word(const ScanMessage& m) {
    switch (m.kind) {
        case MessageKind::DirStarted:
            return "S" + std::to_string(m.id) + "/" +
                   (m.parent == NO_PARENT ? std::string("-") : std::to_string(m.parent));
        case MessageKind::FileScanned:
            return "F" + std::to_string(m.id) + "/" + std::to_string(m.parent);
        case MessageKind::DirFinished:
            return "D" + std::to_string(m.id);
        default:
            return "E";
    }
}

// One batch: the folder it is about (-1: none) and its messages. An "E"
// batch carries the number of messages sent before it.
struct Batch {
    int64_t folder;
    std::vector<std::string> words;
    uint64_t end_count = 0;
};

MessageBatch make(const Batch& b) {
    MessageBatch out;
    out.folder = b.folder < 0 ? NO_PARENT : static_cast<uint64_t>(b.folder);
    for (const auto& w : b.words) out.messages.push_back(msg(w));
    if (!b.words.empty() && b.words[0] == "E") out.messages[0].parent = b.end_count;
    return out;
}

std::vector<std::string> drain(MessageOrder& order) {
    std::vector<std::string> out;
    ScanMessage m;
    while (order.next(m)) out.push_back(word(m));
    return out;
}

struct Case {
    const char* what;
    std::vector<Batch> arrivals;
    bool producers_gone;  // every worker ended after the last arrival
    std::vector<std::string> expected;
    bool done;
};

TEST(MessageOrder, RestoresAnOrderTheTreeCanApply) {
    const std::vector<Case> cases = {
        {"in order",
         {{-1, {"S0/-"}}, {0, {"S1/0", "F2/0", "D0"}}, {1, {"F3/1", "D1"}}, {-1, {"E"}, 6}},
         false,
         {"S0/-", "S1/0", "F2/0", "D0", "F3/1", "D1", "E"},
         true},
        {"a folder's entries before the folder is announced",
         {{1, {"F3/1", "D1"}}, {-1, {"S0/-"}}, {0, {"S1/0", "F2/0", "D0"}}, {-1, {"E"}, 6}},
         false,
         {"S0/-", "S1/0", "F2/0", "D0", "F3/1", "D1", "E"},
         true},
        {"a chain of folders arriving deepest first",
         {{3, {"D3"}}, {2, {"S3/2", "D2"}}, {1, {"S2/1", "D1"}}, {0, {"S1/0", "D0"}},
          {-1, {"S0/-"}}, {-1, {"E"}, 8}},
         false,
         {"S0/-", "S1/0", "D0", "S2/1", "D1", "S3/2", "D2", "D3", "E"},
         true},
        {"two runs of one folder's files keep their arrival order",
         {{1, {"F4/1"}}, {1, {"F3/1"}}, {-1, {"S0/-"}}, {0, {"S1/0", "D0"}}, {1, {"D1"}},
          {-1, {"E"}, 6}},
         false,
         {"S0/-", "S1/0", "D0", "F4/1", "F3/1", "D1", "E"},
         true},
        {"the end before the last batches waits for them",
         {{-1, {"S0/-"}}, {-1, {"E"}, 4}, {0, {"S1/0", "D0"}}, {1, {"D1"}}},
         false,
         {"S0/-", "S1/0", "D0", "D1", "E"},
         true},
        {"the end counts more than has come: it waits",
         {{-1, {"S0/-"}}, {-1, {"E"}, 9}, {0, {"D0"}}},
         false,
         {"S0/-", "D0"},
         false},
        {"everything sent has come: a batch about an unknown folder comes out before the end",
         {{-1, {"S0/-"}}, {7, {"F8/7"}}, {0, {"D0"}}, {-1, {"E"}, 3}},
         false,
         {"S0/-", "D0", "F8/7", "E"},
         true},
        {"the workers are gone without an end: what waits comes out",
         {{-1, {"S0/-"}}, {7, {"F8/7"}}, {0, {"D0"}}},
         true,
         {"S0/-", "D0", "F8/7"},
         false},
        {"the workers are gone and the end counts a lost message: the end comes out",
         {{-1, {"S0/-"}}, {0, {"D0"}}, {-1, {"E"}, 5}},
         true,
         {"S0/-", "D0", "E"},
         true},
        {"an id beyond any tree announces nothing",
         {{-1, {"S0/-"}}, {0, {"S18446744073709551615/0", "D0"}}, {-1, {"E"}, 3}},
         false,
         {"S0/-", "S18446744073709551615/0", "D0", "E"},
         true},
        {"empty batches are ignored",
         {{-1, {}}, {-1, {"S0/-"}}, {0, {}}, {0, {"D0"}}, {-1, {"E"}, 2}},
         false,
         {"S0/-", "D0", "E"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drained after every arrival (a receiver that keeps up) and only
        // after the last (one that falls behind): the same order.
        for (const bool eager : {true, false}) {
            MessageOrder order;
            std::vector<std::string> got;
            for (const Batch& b : c.arrivals) {
                order.add(make(b));
                if (eager)
                    for (auto& w : drain(order)) got.push_back(w);
            }
            for (auto& w : drain(order)) got.push_back(w);
            if (c.producers_gone) {
                EXPECT_TRUE(order.producers_gone());
                for (auto& w : drain(order)) got.push_back(w);
                EXPECT_FALSE(order.producers_gone());
            }
            EXPECT_EQ(got, c.expected) << (eager ? "eager" : "late");
            EXPECT_EQ(order.done(), c.done);
        }
    }
}

// A random tree's batches in shuffled arrival orders: each message comes out
// exactly once, after its folder's DirStarted, and the end comes out last.
TEST(MessageOrder, ShuffledArrivalsOfARandomTree) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<MessageBatch> batches;
        uint64_t next_id = 1, messages = 1;
        std::vector<uint64_t> folders{0};
        {
            MessageBatch root;
            root.messages.push_back(ScanMessage::dir_started(0, 0, NO_PARENT, "r"));
            batches.push_back(std::move(root));
        }
        for (size_t f = 0; f < folders.size() && folders.size() < 60; ++f) {
            const uint64_t folder = folders[f];
            MessageBatch b;
            b.folder = folder;
            const unsigned subs = rng() % 4, files = rng() % 5;
            for (unsigned i = 0; i < subs; ++i) {
                folders.push_back(next_id);
                b.messages.push_back(ScanMessage::dir_started(0, next_id++, folder, "d"));
            }
            // Some files come in runs of their own, as the file workers send them.
            MessageBatch run;
            run.folder = folder;
            for (unsigned i = 0; i < files; ++i)
                (i % 2 ? run : b)
                    .messages.push_back(ScanMessage::file_scanned(0, next_id++, folder, 1, 1,
                                                                  std::nullopt, "f"));
            b.messages.push_back(ScanMessage::dir_finished(0, folder, subs + files));
            messages += b.messages.size() + run.messages.size();
            batches.push_back(std::move(b));
            if (!run.messages.empty()) batches.push_back(std::move(run));
        }
        std::shuffle(batches.begin(), batches.end(), rng);
        MessageBatch end;
        end.messages.push_back(ScanMessage::scan_finished(0));
        end.messages[0].parent = messages;
        batches.insert(batches.begin() + static_cast<std::ptrdiff_t>(rng() % batches.size()),
                       std::move(end));

        MessageOrder order;
        std::vector<ScanMessage> got;
        ScanMessage m;
        for (auto& b : batches) {
            order.add(std::move(b));
            if (rng() % 2)
                while (order.next(m)) got.push_back(m);
        }
        while (order.next(m)) got.push_back(m);
        ASSERT_TRUE(order.done());
        ASSERT_EQ(got.size(), messages + 1);
        EXPECT_EQ(got.back().kind, MessageKind::ScanFinished);
        std::vector<bool> started(next_id, false), seen(next_id, false);
        for (size_t i = 0; i + 1 < got.size(); ++i) {
            const ScanMessage& g = got[i];
            const uint64_t folder = g.kind == MessageKind::DirFinished ? g.id : g.parent;
            if (folder != NO_PARENT) {
                EXPECT_TRUE(started[folder]) << word(g) << " too early";
            }
            if (g.kind == MessageKind::DirStarted) started[g.id] = true;
            if (g.kind != MessageKind::DirFinished) {
                EXPECT_FALSE(seen[g.id]) << word(g) << " twice";
                seen[g.id] = true;
            }
        }
    }
}

// A chain as deep as a real tree can be, arriving deepest first, comes out
// whole when the root arrives (without one nested call per level).
TEST(MessageOrder, AVeryDeepChainArrivingDeepestFirst) {
    constexpr uint64_t kDepth = 200000;
    MessageOrder order;
    for (uint64_t id = kDepth; id >= 1; --id) {
        MessageBatch b;
        b.folder = id - 1;
        b.messages.push_back(ScanMessage::dir_started(0, id, id - 1, "d"));
        order.add(std::move(b));
    }
    ScanMessage m;
    EXPECT_FALSE(order.next(m));
    MessageBatch root;
    root.messages.push_back(ScanMessage::dir_started(0, 0, NO_PARENT, "r"));
    order.add(std::move(root));
    for (uint64_t id = 0; id <= kDepth; ++id) {
        ASSERT_TRUE(order.next(m));
        ASSERT_EQ(m.id, id);
    }
    EXPECT_FALSE(order.next(m));
    EXPECT_EQ(order.received(), kDepth + 1);
}

}  // namespace
}  // namespace vellora
