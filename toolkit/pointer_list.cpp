/*
 * Stores plain pointers in a ring of nodes borrowed from g_Toolkit.eventNodePool. Adding a value
 * takes a node from the pool and removing one gives it back, except in popHead, which leaves the
 * node with the caller to free or link again. The values themselves are never deleted here.
 */
#include "toolkit/pointer_list.h"

#include "toolkit/toolkit_state.h"

PointerListNode* PointerList::allocateNode() { return g_Toolkit.eventNodePool.Take(); }

void PointerList::freeNode(PointerListNode* node) {
    if (!node) return;
    node->link = nullptr;
    node->value = nullptr;
    g_Toolkit.eventNodePool.Release(node);
}

PointerListNode* PointerList::append(void* value) {
    PointerListNode* node = allocateNode();
    node->value = value;
    PushBack(node);
    return node;
}

void PointerList::appendNode(PointerListNode* node) {
    if (node) PushBack(node);
}

PointerListNode* PointerList::pushFront(void* value) {
    PointerListNode* node = allocateNode();
    node->value = value;
    PushFront(node);
    return node;
}

void* PointerList::remove(void* value) {
    if (!last) return nullptr;
    PointerListNode* node = firstNode();
    for (;;) {
        if (node->value == value) {
            Remove(node);
            freeNode(node);
            return value;
        }
        // The nodes form a ring, so the walk must end at last, and only after that node has been
        // compared too.
        if (node == last) return nullptr;
        node = node->nextNode();
    }
}

void PointerList::clear() {
    while (PointerListNode* node = popHead()) freeNode(node);
}

PointerListNode* PointerList::popHead() { return static_cast<PointerListNode*>(PopFront()); }

void* PointerList::takeHead() {
    PointerListNode* node = popHead();
    if (!node) return nullptr;
    void* value = node->value;
    freeNode(node);
    return value;
}

PointerListNode* PointerListIter::NextNode() {
    // last is read anew at each step, so nodes appended during a walk are reached as well.
    if (!current || current == list->last) return nullptr;
    current = current->nextNode();
    return current;
}
