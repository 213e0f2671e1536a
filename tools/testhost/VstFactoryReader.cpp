/*
 * Opens a Linux VST3 bundle's shared object with dlopen and looks up its three standard exports.
 * Only when all three exist does it call ModuleEntry, read the factory info and every class,
 * release the factory and call ModuleExit, then dlclose. The export flags are filled in even when
 * a later step fails, and each failure becomes a juce::Result message. Text fields come from
 * fixed-size char arrays and are read with strnlen, so a field that fills its array without a
 * terminator is cut at the array's size.
 */
#include "VstFactoryReader.h"

#include <dlfcn.h>

#include "pluginterfaces/base/ipluginbase.h"

namespace
{
// Bounding the length by maxLength keeps the read inside the array even when the field has no
// terminating zero.
juce::String fromUtf8 (const char* s, size_t maxLength)
{
    return juce::String::fromUTF8 (s, (int) strnlen (s, maxLength));
}

juce::String hexOf (const Steinberg::TUID cid)
{
    // Writes the 16 bytes with no separator, in upper case: bytes 0x0A 0xFF … become "0AFF…", 32
    // digits in all.
    return juce::String::toHexString (reinterpret_cast<const unsigned char*> (cid), 16, 0).toUpperCase();
}
} // namespace

juce::File getVstModuleFile (const juce::File& bundle)
{
    // Only the x86_64 Linux layout is looked at: "Foo.vst3" gives
    // Foo.vst3/Contents/x86_64-linux/Foo.so.
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

juce::Result readVstFactory (const juce::File& bundle, VstFactoryInfo& info)
{
    const auto module = getVstModuleFile (bundle);

    if (! module.existsAsFile())
        return juce::Result::fail ("no module at " + module.getFullPathName());

    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with dlerror text
    // rather than later, during a call.
    void* handle = dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return juce::Result::fail ("dlopen failed: " + juce::String (dlerror()));

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = Steinberg::IPluginFactory* (*)();

    auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
    auto exit = reinterpret_cast<ExitFn> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));
    // Recorded before any check, so the caller sees which exports are missing even when the result
    // is a failure.
    info.hasModuleEntry = entry != nullptr;
    info.hasModuleExit = exit != nullptr;
    info.hasGetPluginFactory = getFactory != nullptr;

    auto result = juce::Result::ok();

    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        result = juce::Result::fail ("missing exported functions");
    }
    else if (! entry (handle))
    {
        result = juce::Result::fail ("ModuleEntry failed");
    }
    else
    {
        if (auto* factory = getFactory())
        {
            // Zero-initialised so that fromUtf8 finds a terminator in any field the factory leaves
            // unwritten.
            Steinberg::PFactoryInfo fi {};
            factory->getFactoryInfo (&fi);
            info.vendor = fromUtf8 (fi.vendor, sizeof (fi.vendor));
            info.url = fromUtf8 (fi.url, sizeof (fi.url));
            info.email = fromUtf8 (fi.email, sizeof (fi.email));

            Steinberg::IPluginFactory2* factory2 = nullptr;
            // factory2 stays null when the interface is not offered; the fallback below reads the
            // older PClassInfo, which has no vendor, version, SDK version or sub-categories, so
            // those stay empty.
            factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2));

            for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
            {
                VstFactoryClass c;

                if (factory2 != nullptr)
                {
                    Steinberg::PClassInfo2 ci {};
                    factory2->getClassInfo2 (i, &ci);
                    c.name = fromUtf8 (ci.name, sizeof (ci.name));
                    c.category = fromUtf8 (ci.category, sizeof (ci.category));
                    c.vendor = fromUtf8 (ci.vendor, sizeof (ci.vendor));
                    c.version = fromUtf8 (ci.version, sizeof (ci.version));
                    c.sdkVersion = fromUtf8 (ci.sdkVersion, sizeof (ci.sdkVersion));
                    c.subCategories = fromUtf8 (ci.subCategories, sizeof (ci.subCategories));
                    c.classIdHex = hexOf (ci.cid);
                }
                else
                {
                    Steinberg::PClassInfo ci {};
                    factory->getClassInfo (i, &ci);
                    c.name = fromUtf8 (ci.name, sizeof (ci.name));
                    c.category = fromUtf8 (ci.category, sizeof (ci.category));
                    c.classIdHex = hexOf (ci.cid);
                }

                info.classes.push_back (c);
            }

            // Releases the reference taken by queryInterface, then the one GetPluginFactory handed
            // out.
            if (factory2 != nullptr)
                factory2->release();
            factory->release();
        }
        else
        {
            result = juce::Result::fail ("GetPluginFactory returned null");
        }

        // ModuleExit pairs with the successful ModuleEntry and is called whether or not a factory
        // was returned; it is skipped when ModuleEntry failed.
        exit();
    }

    // Reached on every path after a successful dlopen, so the module is never left loaded.
    dlclose (handle);
    return result;
}
