/*
 * Keeps only a pointer to the last node of a ring, so the first is last->next and both ends are
 * reached without a search. Both pushes splice a pooled node in between last and first, and every
 * removal goes through unlink, which hands the node back to the pool. A cursor holds a bare node
 * pointer, so it must be moved off a node before that node is removed.
 */
#include "toolkit/ptr_list.h"

#include "toolkit/toolkit_state.h"

GwPtrListNode* GwPtrList::link(void* value) {
    GwPtrListNode* node = g_Toolkit.listNodePool.Take();
    node->value = value;
    if (!last) {
        node->next = node->prev = node;
        last = node;
        return node;
    }
    GwPtrListNode* first = last->next;
    node->prev = last;
    node->next = first;
    last->next = node;
    first->prev = node;
    return node;
}

// With A, B stored and last at B, link puts C between B and A; moving last to C gives A, B, C,
// while PushFront leaves last alone and gives C, A, B.
GwPtrListNode* GwPtrList::PushBack(void* const& value) {
    GwPtrListNode* node = link(value);
    last = node;
    return node;
}

GwPtrListNode* GwPtrList::PushFront(void* const& value) { return link(value); }

void GwPtrList::unlink(GwPtrListNode* node) {
    if (node->next == node) {
        last = nullptr;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        // This still needs node->prev, so the links may be cleared only afterwards.
        if (node == last) last = node->prev;
    }
    node->next = node->prev = nullptr;
    node->value = nullptr;
    g_Toolkit.listNodePool.Release(node);
}

void* GwPtrList::Remove(void* value) {
    if (!last) return nullptr;
    GwPtrListNode* node = last->next;
    for (;;) {
        if (node->value == value) {
            unlink(node);
            return value;
        }
        if (node == last) return nullptr;
        node = node->next;
    }
}

// A stored null gives the same result as an empty list.
void* GwPtrList::PopFront() {
    if (!last) return nullptr;
    GwPtrListNode* first = last->next;
    void* value = first->value;
    unlink(first);
    return value;
}

int32_t GwPtrList::Count() const {
    if (!last) return 0;
    int32_t count = 1;
    for (const GwPtrListNode* node = last->next; node != last; node = node->next) ++count;
    return count;
}

GwPtrListIter::GwPtrListIter(const GwPtrList& list) : current(list.last ? list.last->next : nullptr), list(&list) {}

void* GwPtrListIter::First() {
    current = list->last ? list->last->next : nullptr;
    return Value();
}

void* GwPtrListIter::Last() {
    current = list->last;
    return Value();
}

void* GwPtrListIter::Next() {
    if (!current || current == list->last) return nullptr;
    current = current->next;
    return current->value;
}

void* GwPtrListIter::Prev() {
    if (!current || !list->last || current == list->last->next) return nullptr;
    current = current->prev;
    return current->value;
}
