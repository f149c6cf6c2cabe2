/*
 * Answers kind-of questions by walking base records from the object's own and comparing addresses,
 * and keeps registered records on a global list, newest first.
 */
#include "toolkit/object.h"

#include "toolkit/class_records.h"
#include "toolkit/toolkit_state.h"

const GwClassRecord* TObject::ClassRecord() const { return &TObjectClassRecord; }

int32_t TObject::IsKindOf(const GwClassRecord* record) const {
    if (!record) return 0;
    for (const GwClassRecord* r = ClassRecord(); r; r = r->base) {
        if (r == record) return 1;
    }
    return 0;
}

void RegisterClass(GwClassRecord* record) {
    record->next = g_Toolkit.classRecordList;
    g_Toolkit.classRecordList = record;
}
