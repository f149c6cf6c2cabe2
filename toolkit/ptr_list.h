#pragma once
// The toolkit's list of pointers: a circular doubly linked list whose nodes
// come from the shared pool listNodePool. It never owns what it points to;
// its owner empties it before it goes.
#include <cstdint>

struct GwPtrListNode {
    GwPtrListNode* next = nullptr;
    GwPtrListNode* prev = nullptr;
    void* value = nullptr;
    GwPtrListNode* freeLink = nullptr;  // the next free node while in the pool
};

class GwPtrList {
public:
    GwPtrList() = default;
    GwPtrList(const GwPtrList&) = delete;
    GwPtrList& operator=(const GwPtrList&) = delete;
    // Moving hands the nodes over; only the toolkit's state reset needs it.
    GwPtrList(GwPtrList&& other) noexcept : last(other.last) { other.last = nullptr; }
    GwPtrList& operator=(GwPtrList&& other) noexcept {
        last = other.last;
        other.last = nullptr;
        return *this;
    }

    // Links a pooled node holding the value as the last node; returns it.
    GwPtrListNode* PushBack(void* const& value);
    // Links it as the first node; the list word keeps the old last node.
    GwPtrListNode* PushFront(void* const& value);
    GwPtrListNode* Append(void* value) { return PushBack(value); }
    GwPtrListNode* Prepend(void* value) { return PushFront(value); }

    // Unlinks the first node, searching from the front, that holds the value
    // and returns the value; 0 when it is not stored.
    void* Remove(void* value);
    // The same with the value taken from where it is kept; 0 for no place.
    void* Remove(void* const* value) { return value ? Remove(*value) : nullptr; }
    // Unlinks the first node and returns its value; 0 for an empty list.
    void* PopFront();

    int32_t Count() const;
    int32_t IsEmpty() const { return last == nullptr; }
    void* First() const { return last ? last->next->value : nullptr; }
    void* Last() const { return last ? last->value : nullptr; }

    GwPtrListNode* last = nullptr;

private:
    GwPtrListNode* link(void* value);
    void unlink(GwPtrListNode* node);
};

// A cursor that walks a GwPtrList either way without wrapping around.
class GwPtrListIter {
public:
    explicit GwPtrListIter(const GwPtrList& list);

    void* First();
    void* Last();
    void* Value() const { return current ? current->value : nullptr; }
    // The next node's value; 0 at the last node, where the cursor stays.
    void* Next();
    // The previous node's value; 0 at the first node, where the cursor stays.
    void* Prev();
    int32_t AtEnd() const { return current == nullptr; }

    GwPtrListNode* current;
    const GwPtrList* list;
};
