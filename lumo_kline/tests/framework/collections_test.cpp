/*
 * Exercises four small containers through their public calls: a map ordered by last write, a queue
 * of bounded size, a set that sorts on demand and a vector with inline storage. The tests look at
 * what survives when an equal element arrives, in which order elements come back and what each
 * call returns. Elements that compare equal but carry different tags make it visible which of two
 * objects a container kept.
 */
#include "lumo_kline/src/utils/collection/fifo_hash_map.h"
#include "lumo_kline/src/utils/collection/fixed_hash_queue.h"
#include "lumo_kline/src/utils/collection/inline_vector.h"
#include "lumo_kline/src/utils/collection/sortable_hash_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo_kline {
namespace {

// Equal by key, told apart by tag, ordered by rank.
struct Item {
    std::string key;
    int rank = 0;
    std::string tag;

    bool operator==(const Item& o) const { return key == o.key; }
};

// Hashes the key alone to agree with operator==. If rank or tag took part, two equal items could
// land in different buckets and a replacement would become a second entry.
struct ItemHash {
    std::size_t operator()(const Item& i) const { return std::hash<std::string>()(i.key); }
};

// Items with different keys may tie here, so a tie must not be taken for equality; the set has to
// order ties by insertion.
struct ByRank {
    bool operator()(const Item& a, const Item& b) const { return a.rank < b.rank; }
};

using ItemSet = SortableHashSet<Item, ByRank, ItemHash>;

// Walks the set by its iterators, so the result shows both the sorted order and which of several
// equal objects is stored.
std::vector<std::string> tags(const ItemSet& set)
{
    std::vector<std::string> out;
    for (const auto& i : set) {
        out.push_back(i.tag);
    }
    return out;
}

TEST(FIFOHashMapTest, WritingAKeyMovesItToTheEnd)
{
    FIFOHashMap<std::string, int> map;
    map.append("a", 1);
    map.append("b", 2);
    map.append("c", 3);
    // Overwriting a key counts as a fresh write: a, b, c becomes b, c, a, and the size stays 3.
    map.set("a", 4);
    EXPECT_EQ(map.keys(), (std::vector<std::string>{ "b", "c", "a" }));
    EXPECT_EQ(map.values(), (std::vector<int>{ 2, 3, 4 }));
    EXPECT_EQ(map.value("a"), 4);
    EXPECT_EQ(map.value("z"), std::nullopt);

    // The copy must own its entries: removing b from it may not shorten the original, which still
    // reports three.
    FIFOHashMap<std::string, int> copy = map;
    EXPECT_EQ(copy.remove("b"), 2);
    EXPECT_EQ(copy.remove("b"), std::nullopt);
    EXPECT_EQ(copy.keys(), (std::vector<std::string>{ "c", "a" }));
    EXPECT_EQ(map.size(), 3u);

    // The keys "0" to "999" collide with none of the three letters, so the size grows to 3 + 1000
    // and b stays the oldest.
    for (int i = 0; i < 1000; ++i) {
        map.set(std::to_string(i), i);
    }
    EXPECT_EQ(map.size(), 1003u);
    EXPECT_EQ(map.keys().front(), "b");
}

TEST(FixedHashQueueTest, EvictsTheOldestAndReplacesInPlace)
{
    FixedHashQueue<Item, std::equal_to<>> queue(2);
    EXPECT_EQ(queue.append({ "x", 0, "x1" }), std::nullopt);
    EXPECT_EQ(queue.append({ "y", 0, "y1" }), std::nullopt);
    // The queue is full, so x is dropped, yet the call returns nothing: the return value reports a
    // replaced equal element, not an evicted one.
    EXPECT_EQ(queue.append({ "z", 0, "z1" }), std::nullopt);
    const auto text = [](const Item& i) { return i.tag; };
    EXPECT_EQ(queue.toString(text), "[y1, z1]");

    // An equal element takes over the old one's place. y stays in front of z, so it is still the
    // next to be evicted, and nothing is dropped.
    const auto replaced = queue.append({ "y", 0, "y2" });
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->tag, "y1");
    EXPECT_EQ(queue.toString(text), "[y2, z1]");
    EXPECT_EQ(queue.last().tag, "z1");
    EXPECT_TRUE(queue.contains({ "z", 0, "" }));

    EXPECT_EQ(queue.removeWhere([](const Item& i) { return i.key == "y"; }), 1u);
    EXPECT_EQ(queue.toString(text), "[z1]");

    // With capacity zero an appended element is discarded at once and is not handed back.
    FixedHashQueue<int> none(0);
    EXPECT_EQ(none.append(1), std::nullopt);
    EXPECT_TRUE(none.isEmpty());

    // A capacity from stored data reserves nothing up front.
    FixedHashQueue<int> huge(2'000'000'000);
    huge.append(1);
    EXPECT_EQ(huge.size(), 1u);
}

TEST(SortableHashSetTest, SortsLazilyAndStably)
{
    SortableHashSet<int> ints;
    // The result tells whether an equal element was replaced, so a first insertion gives false.
    EXPECT_FALSE(ints.replaceOrAdd(3));
    EXPECT_FALSE(ints.replaceOrAdd(1));
    EXPECT_FALSE(ints.replaceOrAdd(2));
    EXPECT_EQ(std::vector<int>(ints.begin(), ints.end()), (std::vector<int>{ 1, 2, 3 }));
    EXPECT_EQ(ints.reversed(), (std::vector<int>{ 3, 2, 1 }));
    EXPECT_EQ(ints.size(), 3u);

    ItemSet set;
    set.replaceOrAdd({ "a", 1, "a1" });
    set.replaceOrAdd({ "b", 0, "b1" });
    set.replaceOrAdd({ "c", 1, "c1" });
    EXPECT_EQ(tags(set), (std::vector<std::string>{ "b1", "a1", "c1" }));

    // Replacing puts the new object last among equal ranks.
    EXPECT_TRUE(set.replaceOrAdd({ "a", 1, "a2" }));
    EXPECT_EQ(tags(set), (std::vector<std::string>{ "b1", "c1", "a2" }));

    // Passing false keeps the stored object and ignores the new one; the empty result means that
    // nothing was replaced.
    const auto kept = set.append({ "c", 1, "c2" }, false);
    EXPECT_EQ(kept, std::nullopt);
    EXPECT_EQ(set.find({ "c", 0, "" })->tag, "c1");

    // Replacing also re-sorts by the new rank: c moves from 1 to -1 and comes before b at 0.
    const auto old = set.append({ "c", -1, "c3" });
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->tag, "c1");
    EXPECT_EQ(tags(set), (std::vector<std::string>{ "c3", "b1", "a2" }));

    // The sorted list is cached and handed out by reference. Removing an absent element must leave
    // that cache in place, which the unchanged address shows.
    const auto* sortedBefore = &set.sorted();
    EXPECT_FALSE(set.remove({ "zz", 0, "" }));
    EXPECT_EQ(&set.sorted(), sortedBefore);
    EXPECT_EQ(set.sorted().size(), 3u);
    EXPECT_TRUE(set.remove({ "b", 0, "" }));
    EXPECT_EQ(tags(set), (std::vector<std::string>{ "c3", "a2" }));
}

TEST(SortableHashSetTest, FromKeepsTheFirstOfEqualElements)
{
    // Had the later a2 with rank 0 replaced a1, a would come before b; rank 2 puts the kept a1
    // behind it.
    const auto set = ItemSet::from(std::vector<Item>{ { "a", 2, "a1" }, { "b", 1, "b1" }, { "a", 0, "a2" } });
    EXPECT_EQ(tags(set), (std::vector<std::string>{ "b1", "a1" }));
    const auto ordered = set.toSet();
    EXPECT_EQ(ordered.front().tag, "b1");
}

TEST(InlineVectorTest, KeepsItsElementsInsideAndOnTheHeap)
{
    // Two strings fit inside; the heap holds more. Long strings own memory,
    // so a lost or doubly freed element shows under the sanitizers.
    using Strings = InlineVector<std::string, 2>;
    const auto text = [](int i) { return std::string(40, static_cast<char>('a' + i)); };
    // Counts 0 to 2 stay inside and 3 to 5 spill over, so each operation below meets both kinds of
    // storage.
    for (int count = 0; count <= 5; ++count) {
        SCOPED_TRACE(count);
        std::vector<std::string> expected;
        Strings v;
        for (int i = 0; i < count; ++i) {
            v.push_back(text(i));
            expected.push_back(text(i));
        }
        EXPECT_EQ(v, expected);
        EXPECT_EQ(v.capacity() > 2, count > 2);

        Strings copy = v;
        Strings moved = std::move(copy);
        Strings assigned {"x"};
        assigned = moved;
        // Starts with three elements, hence already on the heap, so the move assignment also has
        // to release a buffer of its own.
        Strings moveAssigned {"y", "z", "w"};
        moveAssigned = std::move(assigned);
        EXPECT_EQ(moved, expected);
        EXPECT_EQ(moveAssigned, expected);
        // A moved-from InlineVector is expected to be empty, both when its elements were inside
        // and when they were on the heap.
        EXPECT_TRUE(copy.empty());

        // Erasing at begin() of an empty vector is not allowed, so count 0 skips this step.
        if (count > 0) {
            moved.erase(moved.begin());
            expected.erase(expected.begin());
            EXPECT_EQ(moved, expected);
        }
        // Sizes here run from 0 to 4, so this grows the vector or, for count 5 after the erase,
        // leaves it as it is.
        moved.resize(4, "r");
        expected.resize(4, "r");
        EXPECT_EQ(moved, expected);
        moved.assign(1, "s");
        EXPECT_EQ(moved, std::vector<std::string> {"s"});
        EXPECT_EQ(v.size(), static_cast<std::size_t>(count));
    }
}

} // namespace
} // namespace lumo_kline
