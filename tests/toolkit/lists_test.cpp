#include <cstdint>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/pointer_list.h"
#include "toolkit/ptr_list.h"
#include "toolkit/slist.h"

namespace {

using ListsTest = ToolkitTest;
using Values = std::vector<intptr_t>;

void* V(intptr_t n) { return reinterpret_cast<void*>(n); }
intptr_t N(void* v) { return reinterpret_cast<intptr_t>(v); }

// First to last through the iterator, checking that both links close the ring
// and that the walk backwards gives the same values.
Values contents(const GwPtrList& list) {
    Values forward;
    GwPtrListIter it(list);
    for (void* v = it.First(); v; v = it.Next()) forward.push_back(N(v));
    Values backward;
    for (void* v = it.Last(); v; v = it.Prev()) backward.insert(backward.begin(), N(v));
    EXPECT_EQ(forward, backward);
    if (list.last) {
        const GwPtrListNode* node = list.last;
        size_t steps = 0;
        do {
            EXPECT_EQ(node->next->prev, node);
            node = node->next;
            ++steps;
        } while (node != list.last && steps <= forward.size());
        EXPECT_EQ(steps, forward.size());
    }
    EXPECT_EQ(list.Count(), int32_t(forward.size()));
    return forward;
}

TEST_F(ListsTest, PtrListOperationsInSequence) {
    // RemoveThrough: the value handed over by where it is kept.
    enum Op { PushBack, PushFront, Remove, RemoveThrough, PopFront };
    struct Step {
        Op op;
        intptr_t argument;
        intptr_t result;  // the removed value; for a push, the new node's value
        Values after;
        intptr_t lastValue;
    };
    const Step steps[] = {
        {PushFront, 1, 1, {1}, 1},     // an empty list gets a one-node ring either way
        {PushFront, 2, 2, {2, 1}, 1},  // the list word stays on the old node
        {PushBack, 3, 3, {2, 1, 3}, 3}, {PushBack, 1, 1, {2, 1, 3, 1}, 1},
        {Remove, 1, 1, {2, 3, 1}, 1},  // the occurrence nearest the first node goes
        {Remove, 9, 0, {2, 3, 1}, 1},  // not stored: nothing changes
        {RemoveThrough, 9, 0, {2, 3, 1}, 1},
        {RemoveThrough, 1, 1, {2, 3}, 3},  // the last node goes: the list word moves back
        {PopFront, 0, 2, {3}, 3},       {PopFront, 0, 3, {}, 0},
        {PopFront, 0, 0, {}, 0},        {Remove, 3, 0, {}, 0},
    };
    GwPtrList list;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        intptr_t result = 0;
        switch (s.op) {
            case PushBack:
                result = N(list.Append(V(s.argument))->value);
                break;
            case PushFront:
                result = N(list.Prepend(V(s.argument))->value);
                break;
            case Remove:
                result = N(list.Remove(V(s.argument)));
                break;
            case RemoveThrough: {
                void* const kept = V(s.argument);
                result = N(list.Remove(&kept));
                break;
            }
            case PopFront:
                result = N(list.PopFront());
                break;
        }
        EXPECT_EQ(result, s.result) << "step " << i;
        EXPECT_EQ(contents(list), s.after) << "step " << i;
        EXPECT_EQ(N(list.Last()), s.lastValue) << "step " << i;
        EXPECT_EQ(N(list.First()), s.after.empty() ? 0 : s.after.front()) << "step " << i;
        EXPECT_EQ(list.IsEmpty(), s.after.empty() ? 1 : 0) << "step " << i;
    }
    EXPECT_EQ(list.Remove(static_cast<void* const*>(nullptr)), nullptr) << "no place holds no value";
}

TEST_F(ListsTest, RemovingTheLastOfTwoNodesLeavesASelfLinkedRing) {
    GwPtrList list;
    GwPtrListNode* first = list.PushBack(V(1));
    list.PushBack(V(2));
    EXPECT_EQ(N(list.Remove(V(2))), 2);
    EXPECT_EQ(list.last, first);
    EXPECT_EQ(first->next, first);
    EXPECT_EQ(first->prev, first);
    list.PopFront();
}

TEST_F(ListsTest, PtrListIterStopsAtTheEndsWithoutWrapping) {
    GwPtrList empty;
    GwPtrListIter none(empty);
    EXPECT_TRUE(none.AtEnd());
    EXPECT_EQ(none.First(), nullptr);
    EXPECT_EQ(none.Last(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);
    EXPECT_EQ(none.Prev(), nullptr);
    EXPECT_EQ(none.Value(), nullptr);

    GwPtrList one;
    one.Append(V(7));
    GwPtrListIter single(one);
    EXPECT_EQ(N(single.Value()), 7);
    EXPECT_EQ(N(single.First()), 7);
    EXPECT_EQ(single.Next(), nullptr);
    EXPECT_EQ(N(single.Value()), 7);
    EXPECT_EQ(N(single.Last()), 7);
    EXPECT_EQ(single.Prev(), nullptr);
    EXPECT_FALSE(single.AtEnd());

    GwPtrList three;
    for (intptr_t v : {1, 2, 3}) three.Append(V(v));
    GwPtrListIter it(three);
    EXPECT_EQ(N(it.Last()), 3);
    EXPECT_EQ(it.Next(), nullptr);  // at the last node: no wrap to the first
    EXPECT_EQ(N(it.Value()), 3);
    EXPECT_EQ(N(it.First()), 1);
    EXPECT_EQ(it.Prev(), nullptr);  // at the first node: no wrap to the last
    EXPECT_EQ(N(it.Next()), 2);

    // A stored null reads as the end of a walk.
    GwPtrList withNull;
    withNull.Append(V(1));
    withNull.Append(nullptr);
    withNull.Append(V(3));
    GwPtrListIter walk(withNull);
    EXPECT_EQ(N(walk.First()), 1);
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_FALSE(walk.AtEnd());

    one.PopFront();
    while (!three.IsEmpty()) three.PopFront();
    while (!withNull.IsEmpty()) withNull.PopFront();
}

TEST_F(ListsTest, ListNodePoolGrowsByBlocksAndReusesFreedNodesFirst) {
    NodePool<GwPtrListNode>& pool = g_Toolkit.listNodePool;
    EXPECT_EQ(pool.BlockCount(), 0);
    EXPECT_EQ(pool.first, nullptr);

    GwPtrList list;
    GwPtrListNode* lowest = list.Append(V(1));
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(pool.nodesInUse, 1);
    EXPECT_EQ(pool.nodesFree, kNodePoolBlockNodes - 1);
    // The pool hands out the block's nodes from the highest down.
    EXPECT_EQ(list.Append(V(2)), lowest + kNodePoolBlockNodes - 1);
    EXPECT_EQ(list.Append(V(3)), lowest + kNodePoolBlockNodes - 2);

    // A freed node is the next one handed out.
    list.Remove(V(2));
    EXPECT_EQ(pool.nodesInUse, 2);
    EXPECT_EQ(list.Append(V(4)), lowest + kNodePoolBlockNodes - 1);

    for (intptr_t v = 5; list.Count() < kNodePoolBlockNodes; ++v) list.Append(V(v));
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(pool.nodesFree, 0);
    list.Append(V(1));  // the 2001st node while none is free
    EXPECT_EQ(pool.BlockCount(), 2);
    EXPECT_EQ(pool.nodesInUse, kNodePoolBlockNodes + 1);

    // Emptying the list gives every node back; none goes back to the heap.
    while (!list.IsEmpty()) list.PopFront();
    EXPECT_EQ(pool.nodesInUse, 0);
    EXPECT_EQ(pool.nodesFree, 2 * kNodePoolBlockNodes);
    EXPECT_EQ(pool.BlockCount(), 2);
}

TEST_F(ListsTest, SListOperationsInSequence) {
    GwSListElement e[4];
    enum Op { PushFront, PushBack, PopFront, Remove };
    struct Step {
        Op op;
        int element;  // index into e
        int result;   // index into e, -1 for null
        std::vector<int> after;
    };
    const Step steps[] = {
        {PushFront, 0, 0, {0}},       // empty: the element itself
        {PushFront, 1, 0, {1, 0}},    // otherwise the last element
        {PushBack, 2, 0, {1, 0, 2}},  // the previous last element
        {Remove, 3, -1, {1, 0, 2}},   // not in the list
        {Remove, 0, 0, {1, 2}},       // a middle element: the list word stays
        {Remove, 2, 2, {1}},          // the last: its predecessor becomes last
        {PushBack, 3, 1, {1, 3}},    {PopFront, 0, 1, {3}}, {Remove, 3, 3, {}},  // the only element: the list empties
        {PopFront, 0, -1, {}},       {Remove, 1, -1, {}},   {PushBack, 2, 2, {2}},  // empty: the element itself
    };
    GwSList list;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        GwSListElement* result = nullptr;
        switch (s.op) {
            case PushFront:
                result = list.PushFront(&e[s.element]);
                break;
            case PushBack:
                result = list.PushBack(&e[s.element]);
                break;
            case PopFront:
                result = list.PopFront();
                break;
            case Remove:
                result = list.Remove(&e[s.element]);
                break;
        }
        EXPECT_EQ(result, s.result < 0 ? nullptr : &e[s.result]) << "step " << i;
        std::vector<int> walked;
        GwSListIter it(list);
        for (GwSListElement* x = it.current; x; x = it.Next()) walked.push_back(int(x - e));
        EXPECT_EQ(walked, s.after) << "step " << i;
        EXPECT_EQ(list.last, s.after.empty() ? nullptr : &e[s.after.back()]) << "step " << i;
    }
    // An iterator over one element yields it, then null, and stays on it.
    GwSListIter it(list);
    EXPECT_EQ(it.current, &e[2]);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.current, &e[2]);
}

TEST_F(ListsTest, PointerListKeepsItsNodesInTheEventNodePool) {
    NodePool<PointerListNode>& pool = g_Toolkit.eventNodePool;
    PointerList list;
    PointerListNode* a = list.append(V(1));
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(g_Toolkit.listNodePool.BlockCount(), 0);  // the two pools are separate
    EXPECT_EQ(a->link, a);                              // a one-node ring
    list.append(V(2));
    list.pushFront(V(3));
    void* const four = V(4);
    PointerListNode* fourNode = list.pushFrontRef(&four);

    auto walk = [&] {
        Values out;
        PointerListIter it(list);
        for (void* v = it.Current(); v; v = it.Next()) out.push_back(N(v));
        return out;
    };
    EXPECT_EQ(walk(), (Values{4, 3, 1, 2}));
    EXPECT_EQ(N(list.lastNode()->value), 2);

    EXPECT_EQ(N(list.remove(V(1))), 1);
    EXPECT_EQ(list.remove(V(9)), nullptr);
    EXPECT_EQ(walk(), (Values{4, 3, 2}));
    EXPECT_EQ(N(list.takeHead()), 4);
    EXPECT_EQ(walk(), (Values{3, 2}));
    EXPECT_EQ(pool.nodesInUse, 2);

    // A freed node is handed out again first.
    PointerListNode* reused = list.append(V(5));
    EXPECT_EQ(reused, fourNode);
    EXPECT_EQ(N(reused->value), 5);
    EXPECT_EQ(pool.nodesInUse, 3);

    list.clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(pool.nodesInUse, 0);
    EXPECT_EQ(list.takeHead(), nullptr);
    list.clear();  // an empty list stays as it is
    EXPECT_TRUE(list.IsEmpty());

    PointerListIter none(list);
    EXPECT_EQ(none.Current(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);

    for (int i = 0; i <= kNodePoolBlockNodes; ++i) list.append(V(i + 1));
    EXPECT_EQ(pool.BlockCount(), 2);
    list.clear();
    EXPECT_EQ(pool.nodesFree, 2 * kNodePoolBlockNodes);
}

// The values from the first node to the last, checking the ring closes at
// the list word and the node count matches the pool's.
Values contents(const PointerList& list) {
    Values out;
    if (!list.last) return out;
    const PointerListNode* node = list.firstNode();
    for (;;) {
        out.push_back(N(node->value));
        if (node == list.lastNode() || out.size() > size_t(kNodePoolBlockNodes)) break;
        node = node->nextNode();
    }
    EXPECT_EQ(list.lastNode()->link, list.firstNode()) << "the last node links to the first";
    return out;
}

TEST_F(ListsTest, PointerListOperationsInSequence) {
    enum Op { Append, PushFront, Remove, TakeHead, Clear };
    struct Step {
        Op op;
        intptr_t argument;
        intptr_t result;  // the value removed or taken; for a push, the new node's value
        Values after;
    };
    const Step steps[] = {
        {Remove, 1, 0, {}},  {TakeHead, 0, 0, {}},  // an empty list gives 0 and stays null
        {Append, 1, 1, {1}}, {Remove, 1, 1, {}},    // the only node goes: the list word is null again
        {Append, 1, 1, {1}}, {Append, 2, 2, {1, 2}}, {PushFront, 3, 3, {3, 1, 2}}, {Append, 1, 1, {3, 1, 2, 1}},
        {Remove, 9, 0, {3, 1, 2, 1}},  // not stored: nothing changes
        {Remove, 1, 1, {3, 2, 1}},     // the occurrence nearest the first node goes
        {Remove, 1, 1, {3, 2}},        // the last node goes: its predecessor is the last
        {TakeHead, 0, 3, {2}},         {PushFront, 4, 4, {4, 2}},
        {Clear, 0, 0, {}},             {Clear, 0, 0, {}},
    };
    const NodePool<PointerListNode>& pool = g_Toolkit.eventNodePool;
    PointerList list;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        intptr_t result = 0;
        switch (s.op) {
            case Append:
                result = N(list.append(V(s.argument))->value);
                break;
            case PushFront:
                result = N(list.pushFront(V(s.argument))->value);
                break;
            case Remove:
                result = N(list.remove(V(s.argument)));
                break;
            case TakeHead:
                result = N(list.takeHead());
                break;
            case Clear:
                list.clear();
                break;
        }
        EXPECT_EQ(result, s.result) << "step " << i;
        EXPECT_EQ(contents(list), s.after) << "step " << i;
        EXPECT_EQ(list.last == nullptr, s.after.empty()) << "step " << i;
        EXPECT_EQ(N(list.headValue()), s.after.empty() ? 0 : s.after.front()) << "step " << i;
        EXPECT_EQ(pool.nodesInUse, int32_t(s.after.size())) << "step " << i << ": every unlinked node went back";
    }
}

TEST_F(ListsTest, PointerListHandsNodesOnWithoutThePool) {
    const NodePool<PointerListNode>& pool = g_Toolkit.eventNodePool;
    PointerList from, to;
    EXPECT_EQ(from.popHead(), nullptr);
    PointerListNode* one = from.append(V(1));
    from.append(V(2));
    to.append(V(7));
    EXPECT_EQ(pool.nodesInUse, 3);

    PointerListNode* head = from.popHead();
    EXPECT_EQ(head, one);
    EXPECT_EQ(head->link, nullptr) << "a popped node is unlinked";
    EXPECT_EQ(N(head->value), 1);
    EXPECT_EQ(contents(from), Values{2});
    to.appendNode(head);
    EXPECT_EQ(contents(to), (Values{7, 1}));
    EXPECT_EQ(to.lastNode(), one);
    EXPECT_EQ(pool.nodesInUse, 3) << "moving a node neither takes nor frees one";

    // The only node of a list popped and appended to an empty list makes a one-node ring there.
    PointerList single;
    single.appendNode(from.popHead());
    EXPECT_TRUE(from.IsEmpty());
    EXPECT_EQ(contents(single), Values{2});
    EXPECT_EQ(single.lastNode()->link, single.lastNode());

    // A node given back is the next one handed out.
    PointerListNode* spare = single.popHead();
    PointerList::freeNode(spare);
    EXPECT_EQ(pool.nodesInUse, 2);
    PointerListNode* fresh = PointerList::allocateNode();
    EXPECT_EQ(fresh, spare);
    EXPECT_EQ(fresh->value, nullptr);
    EXPECT_EQ(fresh->link, nullptr);
    PointerList::freeNode(fresh);
    to.clear();
    EXPECT_EQ(pool.nodesInUse, 0);
}

TEST_F(ListsTest, PointerListPoolGrowsOnTheFirstNodeBeyondABlock) {
    const NodePool<PointerListNode>& pool = g_Toolkit.eventNodePool;
    PointerList list;
    PointerListNode* lowest = list.append(V(1));
    EXPECT_EQ(list.append(V(2)), lowest + kNodePoolBlockNodes - 1) << "then the block from the highest node down";
    while (pool.nodesInUse < kNodePoolBlockNodes) list.append(V(3));
    EXPECT_EQ(pool.BlockCount(), 1);
    EXPECT_EQ(pool.nodesFree, 0);
    PointerListNode* beyond = list.append(V(4));
    ASSERT_EQ(pool.BlockCount(), 2) << "the 2001st value opens a second block";
    EXPECT_EQ(beyond, pool.blocks[1]);
    list.clear();
    EXPECT_EQ(pool.nodesFree, 2 * kNodePoolBlockNodes);
}

TEST_F(ListsTest, PointerListIterWalksFirstToLastOnce) {
    PointerList one;
    PointerListNode* only = one.append(V(7));
    PointerListIter single(one);
    EXPECT_EQ(N(single.Current()), 7);
    EXPECT_EQ(single.NextNode(), nullptr) << "the only node is also the last";
    EXPECT_EQ(single.Next(), nullptr);
    EXPECT_EQ(single.current, only) << "the cursor stays on the last node";

    // The node form walks past a stored null, where the value form reads 0.
    PointerList three;
    PointerListNode* first = three.append(V(1));
    PointerListNode* middle = three.append(nullptr);
    PointerListNode* last = three.append(V(3));
    PointerListIter byValue(three);
    EXPECT_EQ(byValue.Next(), nullptr);
    EXPECT_EQ(byValue.current, middle);
    std::vector<PointerListNode*> walked;
    PointerListIter byNode(three);
    for (PointerListNode* node = byNode.current; node; node = byNode.NextNode()) walked.push_back(node);
    EXPECT_EQ(walked, (std::vector<PointerListNode*>{first, middle, last}));
    EXPECT_EQ(byNode.NextNode(), nullptr) << "no wrap round to the first";
    one.clear();
    three.clear();
}

}  // namespace
