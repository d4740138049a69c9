// Stream manipulators that take arguments. A manipulator object is one word: the function it
// applies. Called with its arguments it yields the pair of arguments and function, and
// inserting or extracting that pair calls the function with the stream and the arguments:
//
//     os << Stm_OutVersion(1) << Stm_OutOpen << x << Stm_OutClose;
//     is >> Stm_InVersion(version) >> Stm_InOpen >> x >> Stm_InClose;
//
// Stream is std::ostream (insertion only), std::istream (extraction only) or std::ios_base
// (both). Arguments taken by reference are bound for the one expression that applies them.
#pragma once

#include <istream>
#include <ostream>
#include <tuple>
#include <utility>

template <class Stream, class... Args>
struct Stm_Manip_Applied {
    Stream& (*function)(Stream&, Args...);
    std::tuple<Args...> args;

    template <class Actual>
    Actual& ApplyTo(Actual& stream) const {
        std::apply([&](auto&&... a) { function(stream, a...); }, args);
        return stream;
    }
};

template <class Stream, class... Args>
class Stm_Manip {
public:
    using Function = Stream& (*)(Stream&, Args...);

    constexpr explicit Stm_Manip(Function function) : m_function(function) {}

    Stm_Manip_Applied<Stream, Args...> operator()(Args... args) const {
        return {m_function, std::tuple<Args...>(std::forward<Args>(args)...)};
    }

private:
    Function m_function;
};

template <class... Args>
std::ostream& operator<<(std::ostream& os, const Stm_Manip_Applied<std::ostream, Args...>& m) {
    return m.ApplyTo(os);
}

template <class... Args>
std::istream& operator>>(std::istream& is, const Stm_Manip_Applied<std::istream, Args...>& m) {
    return m.ApplyTo(is);
}

template <class... Args>
std::ostream& operator<<(std::ostream& os, const Stm_Manip_Applied<std::ios_base, Args...>& m) {
    return m.ApplyTo(os);
}

template <class... Args>
std::istream& operator>>(std::istream& is, const Stm_Manip_Applied<std::ios_base, Args...>& m) {
    return m.ApplyTo(is);
}
