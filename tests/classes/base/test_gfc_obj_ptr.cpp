/*
 * Checks that one pointer at a time owns a heap object, that an empty pointer can build its object
 * on demand, and that a scope guard sets a variable on every way out of a block. The ownership
 * tests zero the shared counter Tracked::live first and work in an inner block, so the destructors
 * have run before the last check that no object remains.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfcoptr.h"
#include "classes/base/utlscope.h"
#include "gfc_test_support.h"

using kv_test::ThrowsOwn;
using kv_test::Tracked;

TEST(GfcObjPtr, CopyAndAssignmentMoveOwnership) {
    Tracked::live = 0;
    {
        Gfc_Obj_Ptr<Tracked> a(new Tracked(1));
        Gfc_Obj_Ptr<Tracked> b(a);  // a copy takes the object
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(1, b->value);

        Gfc_Obj_Ptr<Tracked> c(new Tracked(2));
        c = b;  // c's own object is deleted, b is emptied
        EXPECT_EQ(1, Tracked::live);
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_EQ(1, (*c).value);

        c = c;  // nothing happens
        EXPECT_EQ(1, c->value);
        EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { b->value = 3; }));
        EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { (void)*a; }));
        c.Reset();
        EXPECT_EQ(0, Tracked::live);
        EXPECT_TRUE(ThrowsOwn<Exc_Null_Ptr>([&] { (void)c->value; }));
        // Reset left c empty, yet it can be filled again; this object goes when c leaves the
        // block.
        c = Gfc_Obj_Ptr<Tracked>(new Tracked(4));
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(GfcObjPtr, GetOrCreateMakesTheObjectOnce) {
    Tracked::live = 0;
    {
        Gfc_Obj_Ptr<Tracked> lazy;
        Tracked& made = lazy.GetOrCreate();
        made.value = 5;
        EXPECT_EQ(&made, &lazy.GetOrCreate());
        EXPECT_EQ(1, Tracked::live);
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(UtlScope, RestoresTheValueHoweverTheScopeEnds) {
    bool busy = false;
    {
        Utl_Scope<bool> restore(busy, false);
        busy = true;
    }
    EXPECT_FALSE(busy);
    try {
        // The second argument is the value left behind, not the one found on entry: busy is false
        // here and ends up true.
        Utl_Scope<bool> restore(busy, true);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(busy);
}
