/*
 * Drives one TovikInput that holds a distinct, locked, named state through three loading paths:
 * setStateInformation with framed bytes, applyStateText and loadPresetFile. Sanity is checked
 * after every attempt, and the valid state is restored before the next. Documents come from two
 * generators sharing one seeded Random: hostile ones, which must leave the baseline snapshot
 * untouched, and damaged copies of the valid state, which may load. A final loop feeds raw byte
 * blocks to the state and preset paths. Because all generation draws from the same Random,
 * reordering the calls changes every later document.
 */
#include "ProcessorTestHelpers.h"
#include "TestDocuments.h"

using namespace testhelpers;

// Thousands of broken documents through every door outside data comes in by:
// host state bytes, preset files and clipboard text. Nothing may crash or
// hang; refused documents leave the state as it was, and whatever loads
// leaves every position finite and in range and the module order a permutation.
namespace
{
using StateFuzzTest = TestDocuments;

// With a fixed seed, every run generates the same documents, so a failing index can be reproduced.
constexpr int fuzzSeed = 20240611;

juce::MemoryBlock binaryOf (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Frames the text as a host state: a fixed header int, the UTF-8 byte count, the text, then a
    // zero byte.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return block;
}

juce::String randomText (juce::Random& random, int length)
{
    static const char alphabet[] = "<>/=\"' &;!?-[]abcTovik_SETTINGS0123456789.eEnaif\r\n";
    juce::String s;
    for (int i = 0; i < length; ++i)
        s += juce::String::charToString ((juce::juce_wchar) (juce::uint8) alphabet[random.nextInt ((int) sizeof (alphabet) - 1)]);
    return s;
}

juce::MemoryBlock randomBytes (juce::Random& random, int length)
{
    juce::MemoryBlock block ((size_t) length);
    random.fillBitsRandomly (block.getData(), block.getSize());
    return block;
}

// Documents that must be refused whole.
std::vector<juce::String> hostileDocuments (const juce::String& valid, juce::Random& random)
{
    const auto body = valid.fromFirstOccurrenceOf ("?>", false, false);
    // Each entry makes a parser do too much or read past the document: recursive and multiplying
    // entities, external references, entity declarations inside the element, 100000 repeated or
    // 5000-deep nested tags, foreign root names, a number of 2<<20 = 2097152 digits, an
    // unterminated quote, broken character references, and an empty text.
    std::vector<juce::String> docs {
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]>" + body,
        "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
            + body.replace ("Mix=", "Lol=\"&c;\" Mix="),
        "<!DOCTYPE Tovik_SETTINGS SYSTEM \"/etc/passwd\">" + body,
        "<!DOCTYPE Tovik_SETTINGS [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + body.replace ("Mix=", "X=\"&x;\" Mix="),
        body.replace ("/>", "><!ENTITY e \"x\"></Tovik_SETTINGS>"),
        juce::String::repeatedString ("<Tovik_SETTINGS>", 100000),
        "<Tovik_SETTINGS>" + juce::String::repeatedString ("<a>", 5000) + juce::String::repeatedString ("</a>", 5000) + "</Tovik_SETTINGS>",
        body.replace ("Tovik_SETTINGS", "Other_SETTINGS"),
        body.replace ("Tovik_SETTINGS", "Tovik_GLOBAL_SETTINGS"),
        "<Tovik_SETTINGS Mix=\"" + juce::String::repeatedString ("9", 2 << 20) + "\"/>",
        body.replace ("/>", "><a b=c'" + juce::String::repeatedString ("<x>", 100000) + "'></Tovik_SETTINGS>"),
        "<Tovik_SETTINGS>" + juce::String::repeatedString ("<a>&#x</a>", 100000) + "</Tovik_SETTINGS>",
        juce::String(),
    };

    // Also 200 random texts of up to 399 characters from the alphabet, all expected to be refused.
    for (int i = 0; i < 200; ++i)
        docs.push_back (randomText (random, random.nextInt (400)));

    return docs;
}

// Documents that may or may not load: damaged copies of a valid state.
std::vector<juce::String> damagedDocuments (const juce::String& valid, juce::Random& random)
{
    std::vector<juce::String> docs;
    const auto utf8 = valid.toStdString();
    const char* strange[] = { "nan", "-nan", "inf", "-inf", "1e400", "1e99999999999999999", "-1e-99999999999",
                              "", " ", "0x10", "-2147483648", "99999999999999999999", "1.#INF", "&#0;", "&#x110000;",
                              "&#99999999999;", "&amp;&lt;" };

    for (int i = 0; i < 400; ++i)
    {
        // Cuts at a random byte, possibly inside a multi-byte UTF-8 sequence; fromUTF8 is given
        // that length.
        const auto cut = random.nextInt ((int) utf8.size());
        docs.push_back (juce::String::fromUTF8 (utf8.data(), cut));
    }

    for (int i = 0; i < 800; ++i)
    {
        auto bytes = utf8;
        for (int flips = 1 + random.nextInt (8); flips > 0; --flips)
            bytes[(size_t) random.nextInt ((int) bytes.size())] ^= (char) (1 << random.nextInt (7));
        docs.push_back (juce::String (bytes.c_str()));
    }

    for (int i = 0; i < 600; ++i)
    {
        auto xml = juce::parseXML (valid);
        for (int edits = 1 + random.nextInt (4); edits > 0; --edits)
        {
            const auto index = random.nextInt (xml->getNumAttributes());
            const auto name = xml->getAttributeName (index);
            // Each edit picks one attribute and then does one of four things: puts in a value from
            // the strange list, removes the attribute, sets a run of 7s (up to 100000 long one
            // time in ten, otherwise up to 400), or sets random text.
            switch (random.nextInt (4))
            {
                case 0:  xml->setAttribute (name, strange[random.nextInt ((int) std::size (strange))]); break;
                case 1:  xml->removeAttribute (name); break;
                case 2:  xml->setAttribute (name, juce::String::repeatedString ("7", 1 + random.nextInt (random.nextInt (10) == 0 ? 100000 : 400))); break;
                default: xml->setAttribute (name, randomText (random, random.nextInt (40))); break;
            }
        }
        // toString escapes the & of values like "&#0;" as "&amp;#". Undoing that puts live
        // character references in front of the parser.
        docs.push_back (xml->toString().replace ("&amp;#", "&#"));
    }

    return docs;
}

void expectSane (TovikInput& p, const juce::String& what)
{
    for (auto* candidate : p.getParameters())
    {
        const auto v = candidate->getValue();
        // Every position must be finite and within 0..1.
        ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << what << ": " << candidate->getName (50) << " = " << v;
    }

    auto order = p.getModuleOrder();
    // Sorted, the order must read 0, 1, 2, 3, which holds only for a permutation.
    std::sort (order.begin(), order.end());
    ASSERT_EQ (order, (std::array<int, 4> { 0, 1, 2, 3 })) << what;
    // A load must not leave the processor suspended.
    ASSERT_FALSE (p.isSuspended()) << what;
}
} // namespace

TEST_F (StateFuzzTest, BrokenInputsNeverCrashAndRefusedOnesChangeNothing)
{
    juce::Random random (fuzzSeed);
    TovikInput p;
    setDistinctState (p);
    p.presetName = "kept";
    p.lockedParameters = { "Mix" };
    p.parameterLockText = "Mix";
    const auto valid = p.getStateText();
    const auto presetFile = juce::File ("~").getChildFile ("fuzz.mvp");

    // Any path may change the preset name, the locks and the lock text as well as the parameters,
    // so all of them are put back.
    auto restore = [&]
    {
        p.applyStateText (valid);
        p.presetName = "kept";
        p.lockedParameters = { "Mix" };
        p.parameterLockText = "Mix";
    };

    // A state read back is the fixed point that every later restore returns to.
    restore();
    const auto baseline = snapshot (p);

    auto feedEveryDoor = [&] (const juce::String& doc, bool mustBeRefused, const juce::String& what)
    {
        const auto bytes = binaryOf (doc);
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());
        expectSane (p, "state " + what);
        if (mustBeRefused)
        {
            ASSERT_EQ (snapshot (p), baseline) << "state " << what;
            // A refused host state must also keep the locks.
            ASSERT_EQ (p.lockedParameters, juce::StringArray { "Mix" }) << "state " << what;
        }
        restore();

        p.applyStateText (doc);
        expectSane (p, "paste " + what);
        if (mustBeRefused)
        {
            ASSERT_EQ (snapshot (p), baseline) << "paste " << what;
        }
        restore();

        ASSERT_TRUE (presetFile.replaceWithText (doc, false, false, nullptr));
        p.loadPresetFile (presetFile);
        expectSane (p, "preset " + what);
        if (mustBeRefused)
        {
            ASSERT_EQ (snapshot (p), baseline) << "preset " << what;
        }
        restore();
    };

    int index = 0;
    for (const auto& doc : hostileDocuments (valid, random))
    {
        feedEveryDoor (doc, true, "hostile #" + juce::String (index++));
        // An ASSERT inside the lambda returns only from the lambda, so the loop checks for a fatal
        // failure and stops.
        if (HasFatalFailure())
            return;
    }

    index = 0;
    for (const auto& doc : damagedDocuments (valid, random))
    {
        feedEveryDoor (doc, false, "damaged #" + juce::String (index++));
        if (HasFatalFailure())
            return;
    }

    // Raw bytes: random, truncated and bit-flipped framing of a real host state.
    juce::MemoryBlock real;
    // A real state from the restored instance serves as the base for truncation and bit flips.
    p.getStateInformation (real);

    for (int i = 0; i < 3000; ++i)
    {
        juce::MemoryBlock bytes;
        switch (i % 3)
        {
            case 0: bytes = randomBytes (random, random.nextInt (600)); break;
            // nextInt gives a length below the full size, so the whole state is never kept.
            case 1: bytes = juce::MemoryBlock (real.getData(), (size_t) random.nextInt ((int) real.getSize())); break;
            default:
                bytes = real;
                for (int flips = 1 + random.nextInt (6); flips > 0; --flips)
                    bytes[(size_t) random.nextInt ((int) bytes.getSize())] ^= (char) (1 << random.nextInt (8));
                break;
        }

        p.setStateInformation (bytes.getData(), (int) bytes.getSize());
        expectSane (p, "bytes #" + juce::String (i));
        // Only purely random bytes must leave the baseline; truncated or flipped real states may
        // load.
        if (i % 3 == 0)
        {
            ASSERT_EQ (snapshot (p), baseline) << "random bytes #" << i;
        }
        restore();

        ASSERT_TRUE (presetFile.replaceWithData (bytes.getData(), bytes.getSize()));
        p.loadPresetFile (presetFile);
        expectSane (p, "preset bytes #" + juce::String (i));
        restore();
    }
}
