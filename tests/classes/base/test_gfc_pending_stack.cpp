#include <gtest/gtest.h>

#include "classes/base/exc_stack.h"
#include "classes/base/exc_runtime.h"

namespace {

// A framework exception that counts its deletions.
class Counted : public CException {
public:
    Counted() : CException(TRUE) {}
    ~Counted() override { ++deleted; }
    inline static int deleted = 0;
};

}  // namespace

TEST(PendingStack, OwnsWhatIsPendingAndIgnoresNull) {
    Counted::deleted = 0;
    {
        Exc_Exception_Stack stack;
        EXPECT_EQ(nullptr, stack.Pop());  // empty: an answer, not a throw
        stack.Push(nullptr);
        EXPECT_TRUE(stack.IsEmpty());
        stack.Push(new Counted);
        stack.Push(new Counted);
        stack.Push(new Exc_Null_Ptr);
        CException* top = stack.Pop();  // the caller now owns it
        EXPECT_TRUE(top->IsKindOf(RUNTIME_CLASS(Exc_Null_Ptr)));
        top->Delete();
        EXPECT_EQ(2, stack.GetCount());
        EXPECT_EQ(0, Counted::deleted);
    }
    EXPECT_EQ(2, Counted::deleted);  // the destructor ended both
    EXPECT_EQ(0, Exc_Exception_Stack::GetPendingLock().GetEntryCount());
}
