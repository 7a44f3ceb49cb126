/*
 * Checks the dynamic value type and its containers: kinds and conversions, dictionaries that keep
 * their order, copies that stay independent, and values replaced from inside their own storage.
 * Numbers keep their kind, so the integer 7 and the real 7.0 are different values and different
 * keys, while a text and a name with the same characters are equal. Where lookup or storage
 * depends on size, the steps are repeated over several sizes and compared with a simple model or
 * with a copy taken before the edit.
 */
#include "engine/core/variant.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

TEST(Variant, KindsStayApart) {
    EXPECT_TRUE(Variant(1).is_int());
    EXPECT_TRUE(Variant(1.0).is_float());
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_TRUE(Variant(int64_t(1) << 40).is_int());
    EXPECT_TRUE(Variant("a").is_string());
    EXPECT_EQ(Variant("abc"), Variant(StringName("abc")));
}

TEST(Variant, WrongKindReadsFallBackToDefault) {
    Dictionary d{{"n", 5}, {"r", 2.75}, {"s", "texto"}, {"b", true}, {"v", Vector2(1, 2)}};
    // One row for each key, with what the typed getters must answer. Integers and reals convert
    // into each other, so "r" reads as 2 from 2.75. Nothing else converts: the flag does not read
    // as 1, the number 5 is not true, and a number does not turn into text.
    struct Case {
        const char* key;
        int64_t as_int;
        double as_float;
        std::string as_string;
        bool as_bool;
    } cases[] = {
        {"n", 5, 5.0, "def", false},     {"r", 2, 2.75, "def", false},
        {"s", -1, -1.0, "texto", false}, {"b", -1, -1.0, "def", true},
        {"v", -1, -1.0, "def", false},   {"missing", -1, -1.0, "def", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        int64_t want_int = std::string(c.key) == "n" || std::string(c.key) == "r" ? c.as_int : -1;
        EXPECT_EQ(d.get_int(c.key, -1), want_int);
        EXPECT_DOUBLE_EQ(d.get_float(c.key, -1.0), c.as_float);
        EXPECT_EQ(d.get_string(c.key, "def"), c.as_string);
        EXPECT_EQ(d.get_bool(c.key, false), c.as_bool);
    }
    EXPECT_EQ(d.get_vector2("v"), Vector2(1, 2));
    EXPECT_EQ(d.get_vector2("s", Vector2(9, 9)), Vector2(9, 9));
    // The container getters have no fallback argument here; the wrong kind gives an empty
    // container.
    EXPECT_TRUE(d.get_dict("n").empty());
    EXPECT_TRUE(d.get_array("s").empty());
}

TEST(Variant, DictionaryKeepsOrderAndAcceptsAnyKey) {
    Dictionary d;
    d["z"] = 1;
    d[7] = "sete";
    d["a"] = 2;
    d[Vector2i(1, 2)] = 3;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d.keys()[0], Variant("z"));
    EXPECT_EQ(d.keys()[1], Variant(7));
    EXPECT_EQ(d.get(7).as_string(), "sete");
    EXPECT_FALSE(d.has(7.0));  // the real 7.0 is another key than the integer 7
    EXPECT_EQ(d.get_int(Variant(Vector2i(1, 2))), 3);
    d.erase("z");
    // Erasing "z" moves the later keys up one place, so 7 is now first.
    EXPECT_EQ(d.keys()[0], Variant(7));
    EXPECT_EQ(d.get_int("a"), 2);
    d["z"] = 5;  // re-added keys go last
    EXPECT_EQ(d.keys()[3], Variant("z"));
}

// Small dictionaries are searched in order and larger ones through an index:
// both must find the same keys, keep the order and survive erasing.
TEST(Variant, DictionaryLookupsHoldAtEverySize) {
    // Makes a distinct key for each number, cycling through four kinds: 0 gives the integer 0, 1
    // the text "k1", 2 the name "n2", 3 the vector (3, -3), and 4 the integer 4 again.
    // Dictionaries of more than three items thus mix all the kinds.
    auto key = [](int i) -> Variant {
        switch (i % 4) {
            case 0:
                return i;
            case 1:
                return "k" + std::to_string(i);
            case 2:
                return StringName("n" + std::to_string(i));
            default:
                return Vector2i(i, -i);
        }
    };
    // From one item to a thousand, so that both the search in order and the index are exercised.
    for (int n : {1, 7, 8, 9, 17, 1000}) {
        SCOPED_TRACE(n);
        Dictionary d;
        for (int i = 0; i < n; ++i) d[key(i)] = i;
        ASSERT_EQ(d.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(d.items()[size_t(i)].first, key(i));
            EXPECT_EQ(d.get_int(key(i), -1), i);
        }
        // A name and a text with the same characters are one key, either way round.
        if (n > 2) {
            // Key 2 went in as a name and is asked for as a text; key 1 the other way round. Both
            // exist only from three items up, hence the guard.
            EXPECT_EQ(d.get_int("n2", -1), 2);
            EXPECT_EQ(d.get_int(StringName("k1"), -1), 1);
        }
        EXPECT_FALSE(d.has(0.0));  // the real 0.0 is not the integer 0
        // Numbers stop at n - 1, so this text is absent: with n = 8 it is "k9".
        EXPECT_FALSE(d.has("k" + std::to_string(n + 1)));
        // Differs from key 3, the vector (3, -3), in its second part only.
        EXPECT_FALSE(d.has(Vector2i(3, 3)));

        // Setting a present key keeps its place.
        d.set(key(0), "first");
        EXPECT_EQ(d.size(), size_t(n));
        EXPECT_EQ(d.items()[0].second, Variant("first"));

        // A copy written to leaves the original as it was.
        Dictionary copy = d;
        copy[key(n - 1)] = "changed";
        copy["new"] = 1;
        // With n = 1 the last key is key 0, whose value is by now the text "first". The integer
        // read then gives its default of 0, which is n - 1 as well.
        EXPECT_EQ(d.get_int(key(n - 1)), n - 1);
        EXPECT_FALSE(d.has("new"));
        EXPECT_TRUE(copy.has("new"));

        // Erasing shifts the later items and every key is still found.
        int gone = n / 2;
        EXPECT_TRUE(d.erase(key(gone)));
        EXPECT_FALSE(d.erase(key(gone)));
        ASSERT_EQ(d.size(), size_t(n - 1));
        for (int i = 0; i < n; ++i) {
            if (i == gone) {
                EXPECT_FALSE(d.has(key(i)));
            } else if (i > 0) {
                EXPECT_EQ(d.get_int(key(i), -1), i);
                // Items before the erased one keep their place and later ones move down by one:
                // with n = 8, item 4 goes and key 5 is found at place 4.
                EXPECT_EQ(d.items()[size_t(i < gone ? i : i - 1)].first, key(i));
            }
        }
        d[key(gone)] = gone;  // re-added keys go last
        EXPECT_EQ(d.items().back().first, key(gone));
        EXPECT_EQ(d.get_int(key(gone), -1), gone);
    }
    // The two zeros compare equal although their bits differ, so a hash taken from the raw bits
    // would break this lookup.
    Dictionary z{{-0.0, "zero"}};
    EXPECT_EQ(z.get_string(0.0), "zero");  // -0.0 and 0.0 are one key
}

// Absent text keys are mostly told by a mask of their length and outer
// letters: keys alike in those must still be told apart, through every edit.
TEST(Variant, DictionaryTellsApartTextKeysThatLookAlike) {
    for (int n : {3, 8, 40}) {
        SCOPED_TRACE(n);
        // Gives "a100z", "a101z" and so on up to "a139z": the same length and the same outer
        // letters, so a mask built from those cannot tell them apart and the full text has to be
        // compared.
        auto key = [](int i) { return "a" + std::to_string(100 + i) + "z"; };
        Dictionary d;
        // Stores the even numbers and leaves the odd ones out, so that each absent key has
        // lookalikes present.
        for (int i = 0; i < n; i += 2) d.text_slot(key(i)) = i;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(d.has(key(i)), i % 2 == 0) << key(i);
            EXPECT_EQ(d.has(StringName(key(i))), i % 2 == 0) << key(i);
        }
        EXPECT_FALSE(d.has(""));
        d[""] = "empty";
        EXPECT_EQ(d.get_string(""), "empty");

        Dictionary before = d;
        EXPECT_TRUE(d.erase(key(0)));
        EXPECT_FALSE(d.has(key(0)));
        // `before` was copied ahead of the erase and must still hold the key, whether or not the
        // two shared storage.
        EXPECT_TRUE(before.has(key(0)));
        // Key 2 is present at every size, since even the smallest run stores 0 and 2.
        EXPECT_EQ(d.get_int(key(2), -1), 2);
        // Key 1 was absent until now; it must be found in `d` once added, and still be missing
        // from the earlier copy.
        d.text_slot(key(1)) = 1;
        EXPECT_EQ(d.get_int(key(1), -1), 1);
        EXPECT_FALSE(before.has(key(1)));

        d.clear();
        EXPECT_FALSE(d.has(key(2)));
        EXPECT_FALSE(d.has(""));
        // A cleared dictionary must be usable again, with nothing left over from the old keys: the
        // size counts this one alone.
        d.text_slot(key(2)) = 7;
        EXPECT_EQ(d.size(), 1u);
        EXPECT_EQ(d.get_int(key(2)), 7);
    }
}

TEST(Variant, CopiesAreIndependent) {
    Array a{1, 2, 3};
    Array b = a;
    b.push_back(4);
    EXPECT_EQ(a.size(), 3u);
    Dictionary d{{"k", Array{1}}};
    Dictionary e = d;
    // Replaces the nested array in the copy; the original must keep its own.
    e["k"] = Array{2};
    EXPECT_EQ(d.get_array("k")[0], Variant(1));
    PackedInt32Array p{1, 2};
    PackedInt32Array q = p;
    q.set(0, 9);
    EXPECT_EQ(p[0], 1);
}

// Every edit of an array, on storage that is shared with a copy or about to
// grow, against a plain vector doing the same: the result matches and the copy
// taken before the edit is untouched.
TEST(Variant, ArrayEditsMatchAPlainListAndLeaveCopiesAlone) {
    // One edit written twice: once for the array under test and once for a vector that shows the
    // expected result. The lambdas capture nothing, which is what lets them be stored as plain
    // function pointers.
    struct Edit {
        const char* name;
        void (*array)(Array&);
        void (*model)(std::vector<int64_t>&);
    } edits[] = {
        {"push", [](Array& a) { a.push_back(int64_t(a.size()) + 100); },
         [](std::vector<int64_t>& m) { m.push_back(int64_t(m.size()) + 100); }},
        {"push own first item", [](Array& a) { a.push_back(a.at_or_nil(0).as_int(-1)); },
         [](std::vector<int64_t>& m) { m.push_back(m.empty() ? -1 : m[0]); }},
        {"push own item by reference",
         [](Array& a) {
             // The argument refers to an item in the array's own storage. If the push has to grow,
             // that item must be copied before the old storage goes away.
             if (!a.empty()) a.push_back(a[0]);
         },
         [](std::vector<int64_t>& m) {
             if (!m.empty()) m.push_back(m[0]);
         }},
        {"insert at start", [](Array& a) { a.insert(0, -1); },
         [](std::vector<int64_t>& m) { m.insert(m.begin(), -1); }},
        {"insert in the middle", [](Array& a) { a.insert(a.size() / 2, -2); },
         [](std::vector<int64_t>& m) { m.insert(m.begin() + std::ptrdiff_t(m.size() / 2), -2); }},
        {"insert past the end", [](Array& a) { a.insert(a.size() + 5, -3); },
         [](std::vector<int64_t>& m) { m.push_back(-3); }},
        {"remove first", [](Array& a) { a.remove_at(0); },
         [](std::vector<int64_t>& m) {
             // The array is called without such a check, so removing from an empty one must do
             // nothing.
             if (!m.empty()) m.erase(m.begin());
         }},
        {"remove past the end", [](Array& a) { a.remove_at(a.size()); },
         [](std::vector<int64_t>&) {}},
        {"erase a value", [](Array& a) { a.erase(Variant(int64_t(2))); },
         [](std::vector<int64_t>& m) {
             // Only the first match goes. Starts of 0 and 1 hold no 2 in the first round, which
             // covers erasing a value that is not there.
             if (auto it = std::find(m.begin(), m.end(), 2); it != m.end()) m.erase(it);
         }},
        {"grow", [](Array& a) { a.resize(a.size() + 9); },
         [](std::vector<int64_t>& m) { m.resize(m.size() + 9, 0); }},
        {"shrink", [](Array& a) { a.resize(a.size() / 2); },
         [](std::vector<int64_t>& m) { m.resize(m.size() / 2); }},
        {"set",
         [](Array& a) {
             if (!a.empty()) a.set(a.size() - 1, 77);
         },
         [](std::vector<int64_t>& m) {
             if (!m.empty()) m.back() = 77;
         }},
        {"clear", [](Array& a) { a.clear(); }, [](std::vector<int64_t>& m) { m.clear(); }},
        {"reserve", [](Array& a) { a.reserve(a.size() + 40); }, [](std::vector<int64_t>&) {}},
    };
    auto as_list = [](const Array& a) {
        std::vector<int64_t> out;
        // Grown items are nil, the model's zero.
        for (const Variant& v : a) out.push_back(v.as_int(0));
        return out;
    };
    for (size_t start : {0u, 1u, 3u, 4u, 5u, 20u}) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(e.name) + " on " + std::to_string(start));
            Array a;
            std::vector<int64_t> model;
            // The items are 0, 1, 2 and so on, so a misplaced item shows up in the comparison.
            for (size_t i = 0; i < start; ++i) {
                a.push_back(int64_t(i));
                model.push_back(int64_t(i));
            }
            // First with the storage held by this array alone, then shared.
            for (bool shared : {false, true}) {
                // The second round goes on from the first one's result and its 50 appends.
                // Starting with 3 items, "push" is thus tried on 3 items held alone and then on 54
                // shared ones.
                Array before;
                // The copy may share its storage with `a`, so the edit has to separate the two
                // before it writes.
                if (shared) before = a;
                std::vector<int64_t> model_before = model;
                e.array(a);
                e.model(model);
                EXPECT_EQ(as_list(a), model);
                if (shared) {
                    EXPECT_EQ(as_list(before), model_before);
                }
            }
            // A long run of appends after the edit keeps everything in place.
            for (int i = 0; i < 50; ++i) {
                a.push_back(i);
                model.push_back(i);
            }
            EXPECT_EQ(as_list(a), model);
        }
    }
}

// A container assigned a value that lives inside itself must take that value
// before letting its own storage go (ASan catches the use after free).
TEST(Variant, AssigningFromInsideItselfKeepsTheValue) {
    Variant v = Array{Array{1, 2}, 3};
    // The new value is an item of the array that this assignment replaces. Freeing the array first
    // would leave nothing to copy from.
    v = v.get_if<Array>()->items()[0];
    EXPECT_EQ(v, Variant(Array{1, 2}));

    // (Built by a push: compilers disagree on whether `Array{Array{4, 5}}` nests or copies.)
    Array outer;
    outer.push_back(Array{4, 5});
    // The same with a move: the inner array's contents must be taken out before the outer storage
    // that holds them is released.
    outer = std::move(*outer.mut(0).get_if_mut<Array>());
    EXPECT_EQ(outer, (Array{4, 5}));

    Variant d = Dictionary{{"k", Dictionary{{"x", 1}}}, {"n", 2}};
    d = d.get_if<Dictionary>()->get("k");
    EXPECT_EQ(d.as_dict().get_int("x"), 1);
    EXPECT_EQ(d.as_dict().size(), 1u);

    Array a{1, 2};
    Array& alias = a;
    // `alias` names the same array, so this line and the next assign `a` to itself, by copy and by
    // move. Neither may lose the contents.
    a = alias;
    a = std::move(alias);
    Array kept = a;
    // After the self-assignments a copy must still separate from the original on a write, which
    // would fail if the sharing were miscounted.
    a.push_back(3);
    EXPECT_EQ(kept, (Array{1, 2}));
    EXPECT_EQ(a, (Array{1, 2, 3}));

    // A text made in place from characters the value itself holds (long
    // enough to live on the heap).
    const std::string long_text = "um texto longo demais para caber dentro da variante";
    Variant t = long_text;
    // The view points into the text being replaced and skips its first three characters, "um ".
    // The new text must therefore be built before the old one is freed.
    t.emplace<std::string>(std::string_view(*t.get_if<std::string>()).substr(3));
    EXPECT_EQ(t, Variant(long_text.substr(3)));
    Variant holder = Dictionary{{"k", long_text}};
    // Here the characters belong to a text inside the dictionary, which goes away when the holder
    // becomes a text.
    holder.emplace<std::string>(
        std::string_view(*holder.get_if<Dictionary>()->get("k").get_if<std::string>()));
    EXPECT_EQ(holder, Variant(long_text));
    Variant plain = 5;
    plain.emplace<std::string>(std::string_view(long_text));
    EXPECT_EQ(plain, Variant(long_text));
}

// A value made in place over another of any kind, plain or holding memory,
// takes its place whole.
TEST(Variant, MakingAValueInPlaceReplacesAnyKind) {
    const std::string long_text = "um texto longo demais para caber dentro da variante";
    // Covers nil, plain numbers, a short and a long text, a name, a vector and the containers, so
    // the old value sometimes has memory to release and sometimes has none.
    const Variant before[] = {Variant(),
                              Variant(true),
                              Variant(7),
                              Variant(2.5),
                              Variant("curto"),
                              Variant(long_text),
                              Variant(StringName("nome")),
                              Variant(Vector2(1, 2)),
                              Variant(Dictionary{{"k", long_text}}),
                              Variant(Array{long_text, 1}),
                              Variant(PackedInt32Array{1, 2})};
    for (const Variant& from : before) {
        SCOPED_TRACE(from.to_string());
        Variant v = from;
        v.emplace<int64_t>(-3);
        EXPECT_EQ(v, Variant(-3));
        v = from;
        v.emplace<std::string>(std::string_view(long_text));
        EXPECT_EQ(v, Variant(long_text));
        v = from;
        // The call returns the new dictionary by reference, so it can be filled on the spot; the
        // result must hold "x" alone and nothing of the old value.
        v.emplace<Dictionary>().set("x", 1);
        EXPECT_EQ(v, Variant(Dictionary{{"x", 1}}));
        v = from;
        // The arguments go to the constructor of the new kind.
        v.emplace<Vector2>(3.0f, 4.0f);
        EXPECT_EQ(v, Variant(Vector2(3, 4)));
        EXPECT_EQ(from, before[&from - before]);
    }
}

TEST(Variant, DeepEquality) {
    Variant a = Dictionary{{"x", Array{1, 2.5, "t", Dictionary{{"y", Vector2(1, 2)}}}}};
    Variant b = Dictionary{{"x", Array{1, 2.5, "t", Dictionary{{"y", Vector2(1, 2)}}}}};
    EXPECT_EQ(a, b);
    // Differs from `a` in one number, four containers down.
    Variant c = Dictionary{{"x", Array{1, 2.5, "t", Dictionary{{"y", Vector2(1, 3)}}}}};
    EXPECT_NE(a, c);
    // Order is kept by a dictionary but does not count when two are compared.
    EXPECT_EQ((Dictionary{{"a", 1}, {"b", 2}}), (Dictionary{{"b", 2}, {"a", 1}}));
}

TEST(Variant, TextForm) {
    // A text stands bare on its own but in quotes inside a container, so 1 and "1" can be told
    // apart there. Whole reals show ".0", which separates 3.0 from 3.
    struct Case {
        Variant v;
        const char* text;
    } cases[] = {
        {Variant(), "<null>"},
        {Variant(3), "3"},
        {Variant(3.0), "3.0"},
        {Variant(-0.5), "-0.5"},
        {Variant("abc"), "abc"},
        {Variant(Vector2(1, 2.5f)), "(1.0, 2.5)"},
        {Variant(Vector2i(1, -2)), "(1, -2)"},
        {Variant(Array{1, "a", 2.0}), "[1, \"a\", 2.0]"},
        {Variant(Dictionary{{"k", 1}, {2, "v"}}), "{ \"k\": 1, 2: \"v\" }"},
        {Variant(Dictionary()), "{}"},
        {Variant(PackedStringArray{"a", "b"}), "[\"a\", \"b\"]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.to_string(), c.text);
}

// Nil, zero and empty texts or arrays count as false; any real other than zero, even 0.1, which
// would truncate to 0, counts as true.
TEST(Variant, Truthiness) {
    EXPECT_FALSE(Variant().truthy());
    EXPECT_FALSE(Variant(0).truthy());
    EXPECT_FALSE(Variant("").truthy());
    EXPECT_FALSE(Variant(Array()).truthy());
    EXPECT_TRUE(Variant(0.1).truthy());
    EXPECT_TRUE(Variant("x").truthy());
    EXPECT_TRUE(Variant(Dictionary{{"a", 1}}).truthy());
}

// Truncation goes towards zero, so -2.9 gives -2 and not -3. NaN and 1e300 have no 64-bit integer
// value, and converting them directly is undefined in C++, so the fallback comes back instead.
TEST(Variant, RealToIntTruncatesAndRefusesNonFinite) {
    EXPECT_EQ(Variant(2.9).as_int(), 2);
    EXPECT_EQ(Variant(-2.9).as_int(), -2);
    EXPECT_EQ(Variant(std::nan("")).as_int(7), 7);
    EXPECT_EQ(Variant(1e300).as_int(7), 7);
}
