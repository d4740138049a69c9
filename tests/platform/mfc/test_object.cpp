/*
 * Run-time class descriptions are checked on the chain Dog, Animal, CObject: they answer questions
 * of kind, guard casts and create objects.
 */
#include <gtest/gtest.h>
#include <afx.h>

namespace {
class Animal : public CObject {
    DECLARE_DYNCREATE(Animal)
};
class Dog : public Animal {
    DECLARE_DYNCREATE(Dog)
};
IMPLEMENT_DYNCREATE(Animal, CObject)
IMPLEMENT_DYNCREATE(Dog, Animal)
}  // namespace

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain) {
    Dog dog;
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(Dog)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(Animal)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObject)));
    Animal animal;
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(Dog)));
    EXPECT_STREQ("Dog", dog.GetRuntimeClass()->m_lpszClassName);
    // A failed cast gives null instead of a wrongly typed pointer.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(Dog, &animal));
    EXPECT_EQ(&dog, DYNAMIC_DOWNCAST(Animal, &dog));
}

TEST(RuntimeClass, CreatesObjectsFromTheirDescription) {
    CObject* made = RUNTIME_CLASS(Dog)->CreateObject();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Dog)));
    delete made;
    // A class without support for dynamic creation yields null, not an exception.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CException)->CreateObject());
}
