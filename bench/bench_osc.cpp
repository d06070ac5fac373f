// Encode and decode rates of the OSC codec on a realistic mix of messages,
// next to liblo doing the same work in the same binary.
#include "BenchAims.h"
#include "osc/OSC.h"

#include <benchmark/benchmark.h>

#include <lo/lo.h>

#include <cstdlib>
#include <vector>

namespace {
// Times the OSC codec and liblo on the same three messages: one float, seven mixed arguments and a
// blob of 100 meter levels. Both sides use the same addresses and values, and the liblo decoders
// read datagrams built by OSC::encode, so both decoders get the same bytes. The aims find the
// cases by function name, so renaming a case means changing those strings too. The last two cases
// time X32::wire and X32::app, each over the whole sync list.
const QString kLongAddress = QStringLiteral("/ch/01/mix/fader/with/a/long/address/xx"); // 40 characters

// loSeven() repeats these values in the same order; change both together, or the two SevenArgs
// encode cases stop doing the same work.
OSC::Args sevenArgs()
{
    return { OSC::Arg::i(1), OSC::Arg::f(0.5f), OSC::Arg::s("Vocal 1"), OSC::Arg::i(-3),
             OSC::Arg::f(-10.25f), OSC::Arg::s("x"), OSC::Arg::i(99) };
}

std::vector<float> hundredLevels()
{
    std::vector<float> v(100);
    // Level i is -90 + 0.9 * i: -90 at index 0, -45 at index 50 and about -0.9 at index 99, so the
    // ramp ends just below 0.
    for (int i = 0; i < 100; ++i)
        v[size_t(i)] = -90.0f + float(i) * 0.9f;
    return v;
}

void BM_Encode_Float(benchmark::State& s)
{
    const OSC::Args args = { OSC::Arg::f(0.75f) };
    QByteArray out;
    for (auto _ : s) {
        // QByteArray::clear() leaves a null array, so each pass also pays for getting its output
        // buffer.
        out.clear();
        OSC::encodeInto(out, kLongAddress, args);
        benchmark::DoNotOptimize(out.data());
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Encode_Float);

void BM_Encode_SevenArgs(benchmark::State& s)
{
    const OSC::Args args = sevenArgs();
    QByteArray out;
    for (auto _ : s) {
        out.clear();
        OSC::encodeInto(out, "/ch/01/config", args);
        benchmark::DoNotOptimize(out.data());
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Encode_SevenArgs);

void BM_Encode_Meter100(benchmark::State& s)
{
    // The blob is made before the loop, so turning levels into bytes is not part of the encode
    // figure. The liblo counterpart prepares its blob up front in the same way.
    const OSC::Args args = { OSC::Arg::b(OSC::meterBlob(hundredLevels())) };
    QByteArray out;
    for (auto _ : s) {
        out.clear();
        OSC::encodeInto(out, "/meters/1", args);
        benchmark::DoNotOptimize(out.data());
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Encode_Meter100);

void BM_Decode_Float(benchmark::State& s)
{
    // Encoding happens once, before the loop; only decoding is timed.
    const QByteArray d = OSC::encode(kLongAddress, { OSC::Arg::f(0.75f) });
    for (auto _ : s)
        benchmark::DoNotOptimize(OSC::decode(d));
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Decode_Float);

void BM_Decode_SevenArgs(benchmark::State& s)
{
    const QByteArray d = OSC::encode("/ch/01/config", sevenArgs());
    for (auto _ : s)
        benchmark::DoNotOptimize(OSC::decode(d));
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Decode_SevenArgs);

void BM_Decode_Meter100(benchmark::State& s)
{
    const QByteArray d = OSC::encode("/meters/1", { OSC::Arg::b(OSC::meterBlob(hundredLevels())) });
    for (auto _ : s)
        benchmark::DoNotOptimize(OSC::decode(d));
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Decode_Meter100);

// The meter levels themselves, which liblo has no counterpart for.
void BM_MeterDB100(benchmark::State& s)
{
    const QByteArray blob = OSC::meterBlob(hundredLevels());
    for (auto _ : s)
        benchmark::DoNotOptimize(OSC::meterDB(blob));
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_MeterDB100);

// The caller owns the returned message and must release it with lo_message_free, as the encode
// loop does on each pass.
lo_message loSeven()
{
    lo_message m = lo_message_new();
    lo_message_add_int32(m, 1);
    lo_message_add_float(m, 0.5f);
    lo_message_add_string(m, "Vocal 1");
    lo_message_add_int32(m, -3);
    lo_message_add_float(m, -10.25f);
    lo_message_add_string(m, "x");
    lo_message_add_int32(m, 99);
    return m;
}

void BM_Liblo_Encode_Float(benchmark::State& s)
{
    const QByteArray path = kLongAddress.toUtf8();
    // buf must hold the whole message, because lo_message_serialise only reports the size through
    // len. This one takes 48 bytes: 40 for the path with its terminator, 4 for the padded type
    // tags and 4 for the float.
    char buf[256];
    for (auto _ : s) {
        // Building, serialising and freeing the message all count towards the liblo figure.
        lo_message m = lo_message_new();
        lo_message_add_float(m, 0.75f);
        size_t len = sizeof buf;
        lo_message_serialise(m, path.constData(), buf, &len);
        benchmark::DoNotOptimize(buf);
        lo_message_free(m);
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Liblo_Encode_Float);

void BM_Liblo_Encode_SevenArgs(benchmark::State& s)
{
    // The message takes 60 bytes: 16 for the padded path, 12 for the padded type tags and 32 for
    // the arguments, of which "Vocal 1" takes 8 and "x" takes 4.
    char buf[256];
    for (auto _ : s) {
        lo_message m = loSeven();
        size_t len = sizeof buf;
        lo_message_serialise(m, "/ch/01/config", buf, &len);
        benchmark::DoNotOptimize(buf);
        lo_message_free(m);
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Liblo_Encode_SevenArgs);

void BM_Liblo_Encode_Meter100(benchmark::State& s)
{
    const QByteArray blob = OSC::meterBlob(hundredLevels());
    // lo_message_add_blob copies the content into the message, so one blob serves all passes and
    // is freed only after the loop.
    lo_blob b = lo_blob_new(int32_t(blob.size()), blob.constData());
    char buf[512];
    for (auto _ : s) {
        lo_message m = lo_message_new();
        lo_message_add_blob(m, b);
        size_t len = sizeof buf;
        lo_message_serialise(m, "/meters/1", buf, &len);
        benchmark::DoNotOptimize(buf);
        lo_message_free(m);
    }
    lo_blob_free(b);
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_Liblo_Encode_Meter100);

// Takes d by value because lo_message_deserialise wants a non-const pointer, which data() gives
// into this function's own array.
void loDecode(benchmark::State& s, QByteArray d)
{
    for (auto _ : s) {
        int result = 0;
        lo_message m = lo_message_deserialise(d.data(), size_t(d.size()), &result);
        // liblo sets up the argument pointers when they are asked for, so this call makes the
        // figure reach as far as readable arguments.
        benchmark::DoNotOptimize(lo_message_get_argv(m));
        lo_message_free(m);
    }
    s.SetItemsProcessed(s.iterations());
}

void BM_Liblo_Decode_Float(benchmark::State& s) { loDecode(s, OSC::encode(kLongAddress, { OSC::Arg::f(0.75f) })); }
BENCHMARK(BM_Liblo_Decode_Float);
void BM_Liblo_Decode_SevenArgs(benchmark::State& s) { loDecode(s, OSC::encode("/ch/01/config", sevenArgs())); }
BENCHMARK(BM_Liblo_Decode_SevenArgs);
void BM_Liblo_Decode_Meter100(benchmark::State& s)
{
    loDecode(s, OSC::encode("/meters/1", { OSC::Arg::b(OSC::meterBlob(hundredLevels())) }));
}
BENCHMARK(BM_Liblo_Decode_Meter100);

// The codec encodes, and decodes, the same mix of messages for at most
// what liblo takes.
DORVEL_AIM_AGAINST(Encode, "BM_Encode_Float+BM_Encode_SevenArgs+BM_Encode_Meter100",
                   "BM_Liblo_Encode_Float+BM_Liblo_Encode_SevenArgs+BM_Liblo_Encode_Meter100", 1.0);
// Each side is the sum of its cases' fastest times: 100 + 200 + 300 ns against 200 + 250 + 350 ns
// is 600 / 800 = 0.75, which meets 1.0. If a filter leaves only one side complete, the aim is
// reported as missed; if neither side is complete, it is skipped.
DORVEL_AIM_AGAINST(Decode, "BM_Decode_Float+BM_Decode_SevenArgs+BM_Decode_Meter100",
                   "BM_Liblo_Decode_Float+BM_Liblo_Decode_SevenArgs+BM_Liblo_Decode_Meter100", 1.0);
} // namespace

// Address translation at the X32 edge runs on every datagram of a full sync:
// the whole sync list, application → wire and back.
#include "console/MixerProfile.h"
#include "x32/X32Address.h"
#include "x32/X32Sync.h"

namespace {
void BM_X32_Wire_SyncList(benchmark::State& s)
{
    const QStringList list = X32::syncAddresses(MixerProfile::x32());
    for (auto _ : s)
        for (const QString& a : list)
            benchmark::DoNotOptimize(X32::wire(a));
    // An item is one address, not one pass over the list, so the rate reads as addresses per
    // second.
    s.SetItemsProcessed(s.iterations() * list.size());
}
BENCHMARK(BM_X32_Wire_SyncList);

void BM_X32_App_SyncList(benchmark::State& s)
{
    QStringList wire;
    // X32::app takes the wire form, so the list is translated before the loop and only the way
    // back is timed.
    for (const QString& a : X32::syncAddresses(MixerProfile::x32()))
        wire.push_back(X32::wire(a));
    for (auto _ : s)
        for (const QString& a : wire)
            benchmark::DoNotOptimize(X32::app(a));
    s.SetItemsProcessed(s.iterations() * wire.size());
}
BENCHMARK(BM_X32_App_SyncList);
} // namespace
