/*
 * Tests the array, list and map containers: growth, insertion and removal, iteration, operations
 * on a container with itself, and the exceptions for bad indexes and positions. Small helpers turn
 * a container into a std::vector, so a whole sequence is compared in one expectation. The pointer
 * containers hold plain addresses and never delete what they point to, so each test, or the list
 * fixture's destructor, frees every heap item exactly once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "platform/core/DWordArray.h"
#include "platform/core/Map.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/core/TypedPtrList.h"
#include "platform/core/UIntArray.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace {

// Runs f and tells whether it threw CInvalidArgException. The exception arrives as a pointer, so
// the handler must call Delete to release it. An exception of another type passes through and
// fails the calling test.
bool ThrowsInvalidArg(const std::function<void()>& f)
{
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

std::vector<UINT> Items(const CUIntArray& a)
{
    std::vector<UINT> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

// Numbered element for the pointer containers. It derives from CObject because CObArray and
// CObList hold CObject pointers; the number lets a test recognise an item after it has moved.
class CItem : public CObject {
public:
    explicit CItem(int n) : m_n(n) {}
    int m_n;
};

// Collects the item numbers from head to tail. GetNext returns the item at pos and moves pos on,
// leaving it null after the last item, which ends the loop.
template <class LIST>
std::vector<int> Forward(const LIST& list)
{
    std::vector<int> v;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back(list.GetNext(pos)->m_n);
    return v;
}

// Collects the numbers from tail to head through GetPrev. Checked together with Forward, it shows
// that the links in both directions survive an insertion or removal.
template <class LIST>
std::vector<int> Backward(const LIST& list)
{
    std::vector<int> v;
    for (POSITION pos = list.GetTailPosition(); pos;)
        v.push_back(list.GetPrev(pos)->m_n);
    return v;
}

} // namespace

// ---- arrays ----

TEST(ArrayTest, GrowShrinkInsertRemove)
{
    CUIntArray a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.Add(6), 1);
    a.SetSize(4); // new elements are zero
    EXPECT_EQ(Items(a), (std::vector<UINT>{5, 6, 0, 0}));
    // The arguments are index, value and count: two nines go in before the 6.
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(Items(a), (std::vector<UINT>{5, 9, 9, 6, 0, 0}));
    a.InsertAt(8, 7); // past the end: grows with zeros up to the index
    EXPECT_EQ(Items(a), (std::vector<UINT>{5, 9, 9, 6, 0, 0, 0, 0, 7}));
    // Removes five elements from index 2, that is 9, 6, 0, 0, 0, and the 0 and 7 behind them close
    // up.
    a.RemoveAt(2, 5);
    EXPECT_EQ(Items(a), (std::vector<UINT>{5, 9, 0, 7}));
    // Index 5 lies beyond the four elements, so the size becomes 6 and the skipped index 4 is
    // zero.
    a.SetAtGrow(5, 3);
    EXPECT_EQ(Items(a), (std::vector<UINT>{5, 9, 0, 7, 0, 3}));
    a.SetSize(2);
    EXPECT_EQ(Items(a), (std::vector<UINT>{5, 9}));
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetUpperBound(), 1);
    // Three ways to write in place: 5 becomes 1 and then 2 through SetAt, while 9 becomes 10
    // through the operator.
    a.ElementAt(0) = 1;
    a[1] += 1;
    a.SetAt(0, a.GetAt(0) + 1);
    EXPECT_EQ(Items(a), (std::vector<UINT>{2, 10}));
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(ArrayTest, AppendAndCopyIncludingThemselves)
{
    CUIntArray a, b;
    a.Add(1);
    a.Add(2);
    b.Add(3);
    // Append returns the index of the first appended element, which is the size before the call: 2
    // here, then 3 for the self-append.
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(a.Append(a), 3);
    EXPECT_EQ(Items(a), (std::vector<UINT>{1, 2, 3, 1, 2, 3}));
    b.Copy(a);
    EXPECT_EQ(Items(b), Items(a));
    // Copying an array onto itself must not empty it before reading the source.
    b.Copy(b);
    EXPECT_EQ(b.GetSize(), 6);
    // The inserted block has to be the content from before the call: 1, then all six old elements,
    // then the remaining 2, 3, 1, 2, 3.
    a.InsertAt(1, &a);
    EXPECT_EQ(Items(a), (std::vector<UINT>{1, 1, 2, 3, 1, 2, 3, 2, 3, 1, 2, 3}));
}

TEST(ArrayTest, OutOfRangeThrowsInvalidArgAndChangesNothing)
{
    CDWordArray a;
    a.Add(10);
    a.Add(20);
    // The const reference selects the const overloads, which check the index separately from the
    // others.
    const CDWordArray& ca = a;
    const struct {
        const char* name;
        std::function<void()> f;
    } cases[] = {
        {"GetAt(-1)", [&] { a.GetAt(-1); }},
        {"GetAt(size)", [&] { a.GetAt(2); }},
        {"const GetAt(size)", [&] { ca.GetAt(2); }},
        {"operator[](size)", [&] { a[2] = 1; }},
        {"const operator[](-1)", [&] { (void)ca[-1]; }},
        {"ElementAt(size)", [&] { a.ElementAt(2); }},
        {"SetAt(size)", [&] { a.SetAt(2, 1); }},
        {"SetAtGrow(-1)", [&] { a.SetAtGrow(-1, 1); }},
        {"SetSize(-1)", [&] { a.SetSize(-1); }},
        {"InsertAt(-1)", [&] { a.InsertAt(-1, 1); }},
        {"InsertAt with negative count", [&] { a.InsertAt(0, 1, -1); }},
        {"RemoveAt(size)", [&] { a.RemoveAt(2); }},
        {"RemoveAt past the end", [&] { a.RemoveAt(1, 2); }},
        {"RemoveAt(-1)", [&] { a.RemoveAt(-1); }},
    };
    // All cases share one array of size 2, so it is checked after each call; otherwise a change
    // made by one case would distort the next. The size check is an ASSERT because the reads of
    // a[0] and a[1] depend on it.
    for (const auto& c : cases) {
        EXPECT_TRUE(ThrowsInvalidArg(c.f)) << c.name;
        ASSERT_EQ(a.GetSize(), 2) << c.name;
        EXPECT_EQ(a[0], 10u) << c.name;
        EXPECT_EQ(a[1], 20u) << c.name;
    }
}

TEST(ArrayTest, StringArrayElementsThatReferToTheArrayItself)
{
    // The new element is a reference into the array, which moves when it grows.
    CStringArray a;
    a.Add("一");
    a.Add("二");
    // The last element is always "二", so twenty copies of it pile up in front and push "一" to
    // index 20 and the original "二" to 21.
    for (int i = 0; i < 20; ++i)
        a.InsertAt(0, a[a.GetUpperBound()]);
    // The size goes from 22 to 41, leaving 22 to 39 as empty strings; the Add that follows lands
    // at 41.
    a.SetAtGrow(40, a[0]);
    a.Add(a[1]);
    EXPECT_EQ(a.GetSize(), 42);
    EXPECT_EQ(a[0], "二");
    EXPECT_EQ(a[20], "一");
    EXPECT_EQ(a[21], "二");
    EXPECT_EQ(a[30], ""); // grown, empty
    EXPECT_EQ(a[40], "二");
    EXPECT_EQ(a[41], "二");
}

TEST(ArrayTest, FrameworkLayoutOnlyForStringArrays)
{
    CObArray ob;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        // Must throw instead of writing anything; reaching FAIL means the call was accepted.
        ob.Serialize(ar);
        FAIL() << "an object array has no stored layout of its own";
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
}

TEST(TypedPtrArrayTest, OwningArrayOfRecords)
{
    CTypedPtrArray<CObArray, CItem*> arr;
    for (int i = 0; i < 3; ++i)
        arr.Add(new CItem(i));
    // The order is now 0, 10, 1, 2, which the indexes below rely on.
    arr.InsertAt(1, new CItem(10));
    EXPECT_EQ(arr.GetSize(), 4);
    EXPECT_EQ(arr[1]->m_n, 10);
    EXPECT_EQ(arr.GetAt(3)->m_n, 2);

    // Assigning to a slot does not free the item it held, so the old pointer is kept and deleted
    // by hand.
    CItem* old = arr[0];
    arr[0] = new CItem(20); // assignment through the typed reference
    delete old;
    EXPECT_EQ(arr.ElementAt(0)->m_n, 20);
    EXPECT_TRUE(arr.GetAt(0)->IsKindOf(RUNTIME_CLASS(CObject)));

    // The base array sees the same pointers.
    CObArray& base = arr;
    EXPECT_EQ(static_cast<CItem*>(base[2])->m_n, 1);

    CTypedPtrArray<CObArray, CItem*> copy;
    // Copies the addresses and not the items. Both arrays now refer to the same objects, so only
    // arr may delete them.
    copy.Copy(arr);
    EXPECT_EQ(copy[3], arr[3]);

    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        delete arr[i];
    arr.RemoveAll();
    EXPECT_TRUE(ThrowsInvalidArg([&] { arr.GetAt(0); }));
}

TEST(TypedPtrArrayTest, OverUntypedPointerArray)
{
    int a = 1, b = 2;
    CTypedPtrArray<CPtrArray, int*> arr;
    // Growing to index 2 fills slots 0 and 1 with null pointers.
    arr.SetAtGrow(2, &b);
    EXPECT_EQ(arr[0], nullptr);
    arr[1] = &a;
    EXPECT_EQ(*arr[1] + *arr.GetAt(2), 3);
}

// ---- lists ----

class TypedPtrListTest : public ::testing::Test {
protected:
    // Frees whatever a test leaves in the list. A test must therefore delete the items it takes
    // out, and must not leave the same pointer in the list twice or put in the address of a local
    // object.
    ~TypedPtrListTest() override
    {
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    CTypedPtrList<CObList, CItem*> list;
};

TEST_F(TypedPtrListTest, IterateInsertAndRemove)
{
    for (int i = 1; i <= 3; ++i)
        list.AddTail(new CItem(i));
    list.AddHead(new CItem(0));
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Backward(list), (std::vector<int>{3, 2, 1, 0}));

    POSITION pos2 = list.FindIndex(2);
    ASSERT_NE(pos2, nullptr);
    EXPECT_EQ(list.GetAt(pos2)->m_n, 2);
    // pos2 stays valid and keeps pointing at item 2 while neighbours are inserted on both sides.
    list.InsertBefore(pos2, new CItem(15));
    list.InsertAfter(pos2, new CItem(25));
    list.InsertAfter(list.GetTailPosition(), new CItem(4));
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 15, 2, 25, 3, 4}));
    EXPECT_EQ(list.GetHead()->m_n, 0);
    EXPECT_EQ(list.GetTail()->m_n, 4);
    EXPECT_EQ(list.GetCount(), 7);
    // Seven items have indexes 0 to 6; an index outside them gives a null position and no
    // exception.
    EXPECT_EQ(list.FindIndex(7), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    // The usual removal while iterating: remember the position before GetNext moves on.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION cur = pos;
        CItem* p = list.GetNext(pos);
        // Picks out 15 and 25. Zero is also divisible by 5, so it needs its own exclusion to stay.
        if (p->m_n % 5 == 0 && p->m_n != 0) {
            list.RemoveAt(cur);
            delete p;
        }
    }
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Backward(list), (std::vector<int>{4, 3, 2, 1, 0}));

    delete list.RemoveTail();
    delete list.RemoveHead();
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
}

TEST_F(TypedPtrListTest, FindAndSetAt)
{
    CItem* a = new CItem(1);
    CItem* b = new CItem(2);
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(a); // the same pointer twice, as a non-owning list may hold it
    POSITION first = list.Find(a);
    ASSERT_NE(first, nullptr);
    // The search begins after the given position, so it finds the second entry and not first
    // again.
    POSITION second = list.Find(a, first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.Find(a, second), nullptr);
    // Without this, the fixture's destructor would delete a twice.
    list.RemoveAt(second); // a stays owned by the first entry
    CItem* c = new CItem(3);
    // SetAt only swaps the stored pointer, so b is no longer reachable through the list and must
    // be deleted here.
    list.SetAt(list.Find(b), c);
    delete b;
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 3}));
}

TEST_F(TypedPtrListTest, AppendingAListToItselfDoublesIt)
{
    CTypedPtrList<CObList, CItem*> view; // non-owning
    // These live on the stack, so they go into a separate list that the fixture does not clean up.
    CItem one(1), two(2);
    view.AddTail(&one);
    view.AddTail(&two);
    // The append must stop at the old tail, or it would keep following the items it has just
    // added.
    view.AddTail(&view);
    EXPECT_EQ(Forward(view), (std::vector<int>{1, 2, 1, 2}));
    // The block goes in front in its own order, not reversed, so 1, 2, 1, 2 simply appears twice.
    view.AddHead(&view);
    EXPECT_EQ(Forward(view), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
    view.RemoveAll();
    EXPECT_TRUE(view.IsEmpty());
}

TEST_F(TypedPtrListTest, EmptyListAndNullPositionThrow)
{
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
    POSITION pos = nullptr;
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetNext(pos); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(nullptr); }));
    // A NULL position inserts at the ends.
    list.InsertAfter(nullptr, new CItem(2));
    list.InsertBefore(nullptr, new CItem(1));
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2}));
}

// ---- maps ----

TEST(MapTest, StringKeysLookupReplaceRemove)
{
    // Keys are stored as CString but passed as LPCSTR, so lookup has to compare the text and not
    // the pointer.
    CMap<CString, LPCSTR, int, int> map;
    int n = -1;
    EXPECT_FALSE(map.Lookup("東京", n));
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map.SetAt("東京", 1);
    map["大阪"] = 2;
    // The key exists, so this changes the stored 1 to 11 and adds no entry.
    map["東京"] += 10;
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup("東京", n));
    EXPECT_EQ(n, 11);
    EXPECT_EQ(map["未登録"], 0); // operator[] adds a zero value
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey("大阪"));
    EXPECT_FALSE(map.RemoveKey("大阪"));
    EXPECT_FALSE(map.Lookup("大阪", n));
    EXPECT_EQ(n, 11); // a failed lookup leaves the value alone
}

TEST(MapTest, ManyKeysStayFindableAndIterateOnce)
{
    CMap<UINT, UINT, void*, void*> map;
    static int slots[5000];
    // The largest key is 4999 * 7919 = 39587081, which fits a UINT without wrapping, so the keys
    // are distinct and dividing by 7919 gives back i.
    for (UINT i = 0; i < 5000; ++i)
        map[i * 7919u] = &slots[i];
    // Removes the even i, leaving 2500 entries, so the lookups below must succeed for odd i only.
    for (UINT i = 0; i < 5000; i += 2)
        map.RemoveKey(i * 7919u);
    EXPECT_EQ(map.GetCount(), 2500);
    for (UINT i = 0; i < 5000; ++i) {
        void* p = nullptr;
        ASSERT_EQ(map.Lookup(i * 7919u, p), i % 2 == 1) << i;
        if (i % 2) {
            EXPECT_EQ(p, &slots[i]);
        }
    }
    std::set<UINT> seen;
    UINT key;
    void* value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        // insert reports false for a key already seen, which would mean that the iteration visited
        // an entry twice. With the size check after the loop, this shows that each entry comes up
        // exactly once, in whatever order.
        EXPECT_TRUE(seen.insert(key).second) << key;
        EXPECT_EQ(value, &slots[key / 7919u]);
    }
    EXPECT_EQ(seen.size(), 2500u);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}
