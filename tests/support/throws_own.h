// Checks for the system's own exceptions, which are thrown by pointer and deleted by the
// catcher. Each runs the call, deletes whatever it throws, and returns an AssertionResult, so
// a failure shows the caller's line:
//
//     EXPECT_TRUE(ThrowsOwn<Exc_Object_Not_Found>([&] { table.Find(&key); }));
//     EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>(call, [](Exc_Bad_Data& e) { ... inspect e ... }));
//     EXPECT_TRUE(ThrowsDatabaseCode<Exc_File_Database>(call, Exc_Db_Bad_Header));
//
// ThrowsOwn<E> wants exactly the class E: where the behaviour names a class, a subclass of it
// is another behaviour. ThrowsKindOf<E> takes E or any subclass, for behaviour that names only
// a family.
#pragma once

#include <gtest/gtest.h>

#include <afx.h>

#include <string>
#include <typeinfo>

namespace kv_test {

namespace throws_detail {

template <bool Exact, class E, class Call, class Inspect>
::testing::AssertionResult Throws(Call&& call, Inspect&& inspect) {
    try {
        call();
    } catch (E* e) {
        if (Exact && typeid(*e) != typeid(E)) {
            const std::string name = e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
            return ::testing::AssertionFailure() << "threw " << name << ", a subclass of the class expected";
        }
        inspect(*e);
        e->Delete();
        return ::testing::AssertionSuccess();
    } catch (CException* e) {
        const std::string name = e->GetRuntimeClass()->m_lpszClassName;
        e->Delete();
        return ::testing::AssertionFailure() << "threw " << name;
    }
    return ::testing::AssertionFailure() << "threw nothing";
}

template <class Call>
void Ignoring(Call& call) {
    call();
}

template <class E, class... Rest, class Call>
void Ignoring(Call& call) {
    try {
        Ignoring<Rest...>(call);
    } catch (E* e) {
        e->Delete();
    }
}

}  // namespace throws_detail

// Succeeds when the call throws an object of exactly class E, which is handed to inspect.
template <class E, class Call, class Inspect>
::testing::AssertionResult ThrowsOwn(Call&& call, Inspect&& inspect) {
    return throws_detail::Throws<true, E>(call, inspect);
}

template <class E, class Call>
::testing::AssertionResult ThrowsOwn(Call&& call) {
    return ThrowsOwn<E>(call, [](E&) {});
}

// Succeeds when the call throws an E or an object of a subclass of E.
template <class E, class Call, class Inspect>
::testing::AssertionResult ThrowsKindOf(Call&& call, Inspect&& inspect) {
    return throws_detail::Throws<false, E>(call, inspect);
}

template <class E, class Call>
::testing::AssertionResult ThrowsKindOf(Call&& call) {
    return ThrowsKindOf<E>(call, [](E&) {});
}

// Runs the call; an exception of one of the classes E... (or of a subclass) ends it and is
// deleted, any other passes on. For a test that drives code through damage and cares only
// that it fails in its own ways.
template <class... E, class Call>
void IgnoringOwn(Call&& call) {
    throws_detail::Ignoring<E...>(call);
}

// Succeeds when the call throws exactly E (a store's failure) carrying the database error code.
template <class E, class Call>
::testing::AssertionResult ThrowsDatabaseCode(Call&& call, long code) {
    long got = -1;
    ::testing::AssertionResult thrown = ThrowsOwn<E>(call, [&](E& e) { got = e.GetErrorCode(); });
    if (!thrown || got == code) return thrown;
    return ::testing::AssertionFailure() << "database code " << got << ", expected " << code;
}

}  // namespace kv_test
