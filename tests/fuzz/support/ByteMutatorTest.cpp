/*
 * Checks ByteMutator through its two entry points, Next for whole mutations and Apply for a single
 * kind of edit. Each mutator gets a fixed seed, so a test passes or fails the same way on each
 * run.
 */
#include "tests/fuzz/support/ByteMutator.h"

#include <gtest/gtest.h>

namespace {

using fuzz::ByteMutator;
using fuzz::Bytes;

TEST(ByteMutatorTest, SameSeedGivesTheSameInputs)
{
    const std::vector<Bytes> corpus = {Bytes{'<', 'a', '>', '1', '2', '<', '/', 'a', '>'}, Bytes{1, 2, 3}};
    ByteMutator first(7, 4096), second(7, 4096);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(first.Next(corpus), second.Next(corpus)) << "mutation " << i;
}

TEST(ByteMutatorTest, EveryEditKeepsWithinTheCapAndCopesWithEmptyInput)
{
    // The second entry is empty, so a splice can meet a donor with nothing to give.
    const std::vector<Bytes> corpus = {Bytes(100, 'x'), Bytes()};
    ByteMutator mutator(1, 64);
    // Runs from 0 to AsciiDigits, which has to stay the last enumerator, or kinds added after it
    // are not covered.
    for (int kind = 0; kind <= static_cast<int>(ByteMutator::Edit::AsciiDigits); ++kind) {
        for (const Bytes& start : {Bytes(), Bytes{'7'}, Bytes(64, '9')}) {
            Bytes data = start;
            for (int i = 0; i < 50; ++i) {
                mutator.Apply(static_cast<ByteMutator::Edit>(kind), data, corpus);
                EXPECT_LE(data.size(), 64u) << "edit " << kind;
            }
        }
    }
}

TEST(ByteMutatorTest, DigitEditPutsAnEdgeNumberInPlaceOfADigitRun)
{
    ByteMutator mutator(3, 4096);
    const Bytes start = {'w', '=', '1', '2', '3', ';'};
    Bytes data = start;
    mutator.Apply(ByteMutator::Edit::AsciiDigits, data, {});
    const std::string text(data.begin(), data.end());
    EXPECT_EQ(text.substr(0, 2), "w=");
    EXPECT_EQ(text.back(), ';');
    EXPECT_NE(data, start);
}

TEST(ByteMutatorTest, MutationsReachBeyondTheSeeds)
{
    const std::vector<Bytes> corpus = {Bytes{'a', 'b', 'c', 'd', 'e', 'f'}};
    ByteMutator mutator(11, 4096);
    int changed = 0;
    for (int i = 0; i < 100; ++i)
        changed += mutator.Next(corpus) != corpus[0] ? 1 : 0;
    // Leaves room for up to 19 of the 100 mutations to come out equal to the seed.
    EXPECT_GT(changed, 80);
}

} // namespace
