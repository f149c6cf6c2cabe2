#pragma once
// The game's list of pointers, also used by the event manager for its grab
// stack and work list: a GwSList whose elements are nodes from the shared
// pool eventNodePool.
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

    // Links a pooled node holding the value as the last node; returns it.
    PointerListNode* append(void* const& value);
    PointerListNode* appendValue(void* value) { return append(value); }
    // Links a pooled node holding the value as the first node; returns it.
    PointerListNode* pushFront(void* value) { return pushFrontRef(value); }
    PointerListNode* pushFrontRef(void* const& value);
    // Unlinks the first node, returns it to the pool and returns its value; 0 when empty.
    void* popFront();
    // Unlinks the first node holding the value, searching from the front;
    // returns the value, or 0 when it is not stored.
    void* removeValue(void* value);
    // Returns every node to the pool, from the first on; the list becomes empty.
    void clear();

    PointerListNode* firstNode() const { return static_cast<PointerListNode*>(First()); }
    PointerListNode* lastNode() const { return static_cast<PointerListNode*>(last); }
};

// PointerList::clear when the list holds anything.
void ListClear(PointerList& list);

class PointerListIter {
public:
    explicit PointerListIter(const PointerList& list) : current(list.firstNode()), list(&list) {}

    void* Current() const { return current ? current->value : nullptr; }
    // The next node's value; 0 at the last node, where the cursor stays.
    void* Next();

    PointerListNode* current;
    const PointerList* list;
};
