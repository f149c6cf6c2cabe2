#pragma once
// A circular singly linked list of caller-owned elements whose first word is
// the link to the next element. The list word points at the last element, so
// the first is one step away and appending needs no walk.

struct GwSListElement {
    GwSListElement* link = nullptr;
};

class GwSList {
public:
    // Makes e the first element. Returns e when the list was empty, else the last element.
    GwSListElement* PushFront(GwSListElement* e);
    // Makes e the last element. Returns the previous last element (e when the list was empty).
    GwSListElement* PushBack(GwSListElement* e);
    // Unlinks and returns the first element; null for an empty list.
    GwSListElement* PopFront();
    // Unlinks e and returns it; null when e is not in the list.
    GwSListElement* Remove(GwSListElement* e);

    GwSListElement* First() const { return last ? last->link : nullptr; }
    bool IsEmpty() const { return last == nullptr; }

    GwSListElement* last = nullptr;
};

class GwSListIter {
public:
    explicit GwSListIter(const GwSList& list) : current(list.First()), list(&list) {}

    // Moves to the next element and returns it; null at the last element,
    // where the cursor stays.
    GwSListElement* Next();

    GwSListElement* current;
    const GwSList* list;
};
