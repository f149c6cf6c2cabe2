#include <string>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/class_records.h"
#include "toolkit/object.h"

namespace {

using ObjectTest = ToolkitTest;

// Stand-ins for classes that answer with a given record, as a subclass
// without a record of its own answers with its nearest base's.
class Answering : public TObject {
public:
    explicit Answering(const GwClassRecord* record) : record(record) {}
    const GwClassRecord* ClassRecord() const override { return record; }

private:
    const GwClassRecord* record;
};

// A class without a record of its own answers with TObject's.
class Plain : public TObject {};

std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (const GwClassRecord* r = g_Toolkit.classRecordList; r; r = r->next) names.push_back(r->name);
    return names;
}

TEST_F(ObjectTest, RegistrationLinksTheRecordsInReverseOfTheFixedOrder) {
    EXPECT_EQ(g_Toolkit.classRecordList, nullptr);
    RegisterToolkitClasses();
    const std::vector<std::string> expected = {
        "GwMenuShell",
        "GwPulldownMenu",
        "GwMenuBar",
        "GwMenu",
        "GwCascadeButton",
        "GwThinTitleShell",
        "GwWindowThinLabel",
        "GwTitleShell",
        "GwApplicationShell",
        "GwDialogShell",
        "GwPlainShell",
        "GwShell",
        "GwComposite",
        "GwWidget",
        "TObject",
        "GwLabel",
        "GwShadowBorder",
        "GwBorder",
        "GwPane",
        "GwFrame",
        "GwCheckBox",
        "GwRadioBox",
        "GwRowColumn",
        "GwBulletinBoard",
        "GwConstraint",
    };
    EXPECT_EQ(listedNames(), expected);
    EXPECT_EQ(GwConstraintClassRecord.next, nullptr);

    // A second call, as a second application object would make, links nothing twice.
    RegisterToolkitClasses();
    EXPECT_EQ(listedNames().size(), 25u);
}

TEST_F(ObjectTest, ResetUnlinksEveryRecordAndRegistrationStartsAgain) {
    RegisterToolkitClasses();
    resetToolkitState();
    EXPECT_EQ(g_Toolkit.classRecordList, nullptr);
    EXPECT_EQ(GwMenuShellClassRecord.next, nullptr);
    EXPECT_EQ(TObjectClassRecord.next, nullptr);
    RegisterToolkitClasses();
    EXPECT_EQ(listedNames().size(), 25u);
}

TEST_F(ObjectTest, RecordsHoldTheirBaseAndSchema) {
    struct Case {
        const GwClassRecord* record;
        const GwClassRecord* base;
    };
    const Case cases[] = {
        {&GwConstraintClassRecord, &GwCompositeClassRecord}, {&GwBulletinBoardClassRecord, &GwConstraintClassRecord},
        {&GwRadioBoxClassRecord, &GwRowColumnClassRecord},   {&GwFrameClassRecord, &GwCompositeClassRecord},
        {&GwLabelClassRecord, &GwWidgetClassRecord},         {&TObjectClassRecord, nullptr},
        {&GwWidgetClassRecord, &TObjectClassRecord},         {&GwWindowThinLabelClassRecord, &GwWidgetClassRecord},
        {&GwMenuBarClassRecord, &GwMenuClassRecord},         {&GwMenuShellClassRecord, &GwShellClassRecord},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record->base, c.base) << c.record->name;
        EXPECT_EQ(c.record->schema, 0xFFFF) << c.record->name;
    }

    // Every record gives the size of its objects: at least its base's, and
    // more than the root's for every class with fields of its own.
    RegisterToolkitClasses();
    for (const GwClassRecord* r = g_Toolkit.classRecordList; r; r = r->next) {
        if (!r->base) continue;
        EXPECT_GE(r->instanceSize, r->base->instanceSize) << r->name;
        EXPECT_GT(r->instanceSize, TObjectClassRecord.instanceSize) << r->name;
    }
}

TEST_F(ObjectTest, KindOfFollowsTheBaseChainByIdentity) {
    const Plain root;
    const Answering scrollBox(&GwBulletinBoardClassRecord);  // a GwScrollBox has no record of its own
    const Answering windowFrame(&GwShellClassRecord);        // nor has a GwWindowFrame
    const Answering label(&GwLabelClassRecord);
    // A record with the same name but another identity is another class.
    GwClassRecord lookalike = {"GwComposite", 0, 0xFFFF, 0, &GwWidgetClassRecord, nullptr};

    struct Case {
        const TObject* object;
        const GwClassRecord* record;
        int32_t expected;
    };
    const Case cases[] = {
        {&root, &TObjectClassRecord, 1},
        {&root, &GwWidgetClassRecord, 0},
        {&root, nullptr, 0},
        {&scrollBox, &GwBulletinBoardClassRecord, 1},
        {&scrollBox, &GwConstraintClassRecord, 1},
        {&scrollBox, &GwCompositeClassRecord, 1},
        {&scrollBox, &TObjectClassRecord, 1},
        {&scrollBox, &GwShellClassRecord, 0},
        {&scrollBox, &lookalike, 0},
        {&scrollBox, nullptr, 0},
        {&windowFrame, &GwCompositeClassRecord, 1},
        {&windowFrame, &GwConstraintClassRecord, 0},
        {&label, &GwWidgetClassRecord, 1},
        {&label, &GwCompositeClassRecord, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->IsKindOf(c.record), c.expected)
            << c.object->ClassRecord()->name << " of " << (c.record ? c.record->name : "null");
    }
    EXPECT_EQ(root.ClassRecord(), &TObjectClassRecord);
}

}  // namespace
