#include "toolkit/pointer_list.h"

#include "toolkit/toolkit_state.h"

namespace {

PointerListNode* takeNode(void* value) {
    PointerListNode* node = g_Toolkit.eventNodePool.Take();
    node->value = value;
    return node;
}

void releaseNode(PointerListNode* node) {
    node->link = nullptr;
    node->value = nullptr;
    g_Toolkit.eventNodePool.Release(node);
}

}  // namespace

PointerListNode* PointerList::append(void* const& value) {
    PointerListNode* node = takeNode(value);
    PushBack(node);
    return node;
}

PointerListNode* PointerList::pushFrontRef(void* const& value) {
    PointerListNode* node = takeNode(value);
    PushFront(node);
    return node;
}

void* PointerList::popFront() {
    auto* node = static_cast<PointerListNode*>(PopFront());
    if (!node) return nullptr;
    void* value = node->value;
    releaseNode(node);
    return value;
}

void* PointerList::removeValue(void* value) {
    if (!last) return nullptr;
    PointerListNode* node = firstNode();
    for (;;) {
        if (node->value == value) {
            Remove(node);
            releaseNode(node);
            return value;
        }
        if (node == last) return nullptr;
        node = node->nextNode();
    }
}

void PointerList::clear() {
    while (auto* node = static_cast<PointerListNode*>(PopFront())) releaseNode(node);
}

void ListClear(PointerList& list) {
    if (!list.IsEmpty()) list.clear();
}

void* PointerListIter::Next() {
    if (!current || current == list->last) return nullptr;
    current = current->nextNode();
    return current->value;
}
