#pragma once
// The game's list of pointers, also used by the event manager for its grab
// stack and work list: a GwSList whose elements are nodes from the shared
// pool eventNodePool, so appending and removing do not allocate once the
// pool has grown.
#include <cstdint>

#include "toolkit/slist.h"

struct PointerListNode : GwSListElement {
    void* value = nullptr;
    PointerListNode* freeLink = nullptr;  // the next free node while in the pool

    PointerListNode* nextNode() const { return static_cast<PointerListNode*>(link); }
};

class PointerList : public GwSList {
public:
    PointerList() = default;
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    // A node from eventNodePool (which grows by a block when empty), unlinked and empty.
    static PointerListNode* allocateNode();
    // Gives a node that is in no list back to eventNodePool.
    static void freeNode(PointerListNode* node);

    // Links a pooled node holding the value as the last node; returns it.
    PointerListNode* append(void* value);
    // Links a node the caller holds (from popHead or allocateNode) as the last node.
    void appendNode(PointerListNode* node);
    // Links a pooled node holding the value as the first node; returns it.
    PointerListNode* pushFront(void* value);
    // The same with the value taken from where it is kept.
    PointerListNode* pushFrontRef(void* const* value) { return pushFront(*value); }
    // Unlinks the first node holding the value, searching from the first,
    // and gives it back to the pool; returns the value, 0 when it is not stored.
    void* remove(void* value);
    // Gives every node back to the pool, from the first on; the list becomes empty.
    void clear();
    // Unlinks the first node and hands it to the caller; null when empty.
    PointerListNode* popHead();
    // Unlinks the first node, gives it back to the pool and returns its value; 0 when empty.
    void* takeHead();
    // The first node's value; 0 when empty.
    void* headValue() const { return last ? firstNode()->value : nullptr; }

    PointerListNode* firstNode() const { return static_cast<PointerListNode*>(First()); }
    PointerListNode* lastNode() const { return static_cast<PointerListNode*>(last); }
};

// A cursor from the first node to the last; it never wraps round the ring.
class PointerListIter {
public:
    explicit PointerListIter(const PointerList& list) : current(list.firstNode()), list(&list) {}

    void* Current() const { return current ? current->value : nullptr; }
    // Moves to the next node and returns it; null at the last node, where the cursor stays.
    PointerListNode* NextNode();
    // The same, giving the next node's value; 0 at the last node.
    void* Next() {
        PointerListNode* node = NextNode();
        return node ? node->value : nullptr;
    }

    PointerListNode* current;
    const PointerList* list;
};
