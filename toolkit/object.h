#pragma once
// The toolkit's root class and the run-time class records that answer
// kind-of questions about widgets.
#include <cstdint>

// One static record per registered class. Only `next` changes after start-up.
struct GwClassRecord {
    const char* name;
    uint32_t instanceSize;
    uint16_t schema;  // 0xFFFF in every record; nothing reads it
    uint16_t reserved;
    const GwClassRecord* base;  // null in the TObject record
    GwClassRecord* next;        // the next record of the global list
};

class TObject {
public:
    TObject() = default;

    // The record of the object's class; a class without a record of its own
    // inherits this from its nearest registered base.
    virtual const GwClassRecord* ClassRecord() const;

    // 1 when the record is the object's own or one of its bases, by identity.
    int32_t IsKindOf(const GwClassRecord* record) const;

protected:
    // Widgets are deleted through their own virtual destructor, never through TObject.
    ~TObject() = default;
};

// Pushes the record at the head of the global list. Duplicates are not checked.
void RegisterClass(GwClassRecord* record);
