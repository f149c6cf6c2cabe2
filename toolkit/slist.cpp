/*
 * Relinks caller-owned elements in place and allocates nothing; an element that is taken out
 * leaves with a null link, and one still linked must not be pushed again.
 */
#include "toolkit/slist.h"

GwSListElement* GwSList::PushFront(GwSListElement* e) {
    if (!last) {
        e->link = e;
        last = e;
        return e;
    }
    e->link = last->link;
    last->link = e;
    return last;
}

GwSListElement* GwSList::PushBack(GwSListElement* e) {
    GwSListElement* previous = PushFront(e);
    // PushFront has put e between the old last and the old first, so moving last onto it is enough
    // to make it the tail.
    last = e;
    return previous;
}

GwSListElement* GwSList::PopFront() {
    if (!last) return nullptr;
    GwSListElement* first = last->link;
    if (first == last) {
        last = nullptr;
    } else {
        last->link = first->link;
    }
    first->link = nullptr;
    return first;
}

GwSListElement* GwSList::Remove(GwSListElement* e) {
    if (!last || !e) return nullptr;
    // Starting at last makes the first element the first candidate and last the final one, after a
    // single lap.
    GwSListElement* previous = last;
    do {
        GwSListElement* candidate = previous->link;
        if (candidate == e) {
            if (candidate == previous) {
                last = nullptr;
            } else {
                previous->link = candidate->link;
                if (candidate == last) last = previous;
            }
            e->link = nullptr;
            return e;
        }
        previous = candidate;
    } while (previous != last);
    return nullptr;
}

GwSListElement* GwSListIter::Next() {
    if (!current || current == list->last) return nullptr;
    current = current->link;
    return current;
}
