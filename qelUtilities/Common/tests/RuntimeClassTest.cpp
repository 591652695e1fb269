/*
 * Checks the runtime type records that the NDECLARE_DYNAMIC and NIMPLEMENT_DYNAMIC macros attach
 * to classes derived from NBaseObject. The small hierarchy below gives a chain of records from Dog
 * through Animal to NBaseObject, with Pet left out of it. The tests read the records directly,
 * walk them for kinship, make objects from them, and compare the records of two separately loaded
 * deliverables with those of this program.
 */
#include "NBaseObject.h"
#include "deliverables/LoadedDeliverable.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Animal : public NBaseObject {
    NDECLARE_DYNAMIC(Animal)
public:
    int legs = 4;
};
NIMPLEMENT_DYNAMIC(Animal, NBaseObject)

// Derives from a class without a record: its record names Animal.
class Pet : public Animal {};

class Dog : public Pet {
    NDECLARE_DYNAMIC(Dog)
};
NIMPLEMENT_DYNAMIC(Dog, Animal)

class Fragile : public NBaseObject {
    NDECLARE_DYNAMIC(Fragile)
public:
    Fragile() { throw std::runtime_error("cannot be made"); }
};
NIMPLEMENT_DYNAMIC(Fragile, NBaseObject)

class Counting : public NBaseObject {
    NDECLARE_DYNAMIC(Counting)
public:
    int clones = 0;
    void Clone(NBaseObject&) override { ++clones; }
};
NIMPLEMENT_DYNAMIC(Counting, NBaseObject)

TEST(RuntimeClass, RecordsHoldNameSizeSchemaAndBase)
{
    EXPECT_STREQ(Animal::classAnimal._className, "Animal");
    EXPECT_EQ(Animal::classAnimal._objectSize, static_cast<int32_t>(sizeof(Animal)));
    EXPECT_EQ(Animal::classAnimal._schema, 0xFFFFu);
    EXPECT_EQ(Dog::classDog._pfnGetBaseClass(), Animal::GetThisClass());
    EXPECT_STREQ(NBaseObject::classNBaseObject._className, "NBaseObject");
    EXPECT_EQ(NBaseObject::classNBaseObject._pfnGetBaseClass, nullptr);
    EXPECT_EQ(NBaseObject::classNBaseObject._pfnCreateObject, nullptr);
}

TEST(RuntimeClass, KindOfWalksTheNamedBases)
{
    Dog dog;
    Pet pet;
    EXPECT_TRUE(dog.IsKindOf(Dog::GetThisClass()));
    EXPECT_TRUE(dog.IsKindOf(Animal::GetThisClass()));
    EXPECT_TRUE(dog.IsKindOf(NBaseObject::GetThisClass()));
    EXPECT_FALSE(dog.IsKindOf(Fragile::GetThisClass()));
    // A null record is a valid question and is answered with false, not with a crash.
    EXPECT_FALSE(dog.IsKindOf(nullptr));
    // A class without a record answers its nearest ancestor's.
    EXPECT_EQ(pet.GetRuntimeClass(), Animal::GetThisClass());
    EXPECT_FALSE(pet.IsKindOf(Dog::GetThisClass()));
    EXPECT_TRUE(Dog::GetThisClass()->IsDerivedFrom(Animal::GetThisClass()));
    EXPECT_FALSE(Animal::GetThisClass()->IsDerivedFrom(Dog::GetThisClass()));
    EXPECT_FALSE(Animal::GetThisClass()->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, CreateObjectMakesAFreshInstanceOrNull)
{
    // NBaseObject's record holds no creating function, so CreateObject has nothing to call and
    // answers null.
    EXPECT_EQ(NBaseObject::GetThisClass()->CreateObject(), nullptr);

    Dog dog;
    NBaseObject* made = dog.GetRuntimeClass()->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), Dog::GetThisClass());
    // The object made belongs to the caller, who deletes it through the base pointer.
    delete made;

    // The constructor's exception stays inside.
    EXPECT_EQ(Fragile::GetThisClass()->CreateObject(), nullptr);
}

TEST(RuntimeClass, AssignmentClonesUnlessSelf)
{
    Counting a, b;
    NBaseObject& ra = a;
    // Only NBaseObject's assignment runs through this reference. Writing a = b would also run
    // Counting's implicit assignment, which copies b.clones, still 0, over the count.
    ra = b;
    EXPECT_EQ(a.clones, 1);
    ra = a;
    EXPECT_EQ(a.clones, 1);
}

TEST(RuntimeClass, EachDeliverableHasItsOwnRecords)
{
    LoadedDeliverable a(QEL_TEST_DELIVERABLE_A);
    LoadedDeliverable b(QEL_TEST_DELIVERABLE_B);
    ASSERT_TRUE(a.loaded() && b.loaded());
    using Getter = const NRuntimeClass* (*)();
    // The record lies inside the loaded deliverable, so a and b have to outlive both pointers.
    auto recordA = a.function<Getter>("deliverable_base_record")();
    auto recordB = b.function<Getter>("deliverable_base_record")();
    EXPECT_NE(recordA, recordB);
    EXPECT_NE(recordA, NBaseObject::GetThisClass());
    EXPECT_STREQ(recordA->_className, "NBaseObject");

    Dog dog;
    // Both records are called NBaseObject, yet the answer is false: kinship goes by the record's
    // address, not by its name.
    EXPECT_FALSE(dog.IsKindOf(recordA));
}

} // namespace
