/*
 * Checks the library's entry point in two ways: called directly inside the test program, and run
 * by the dynamic loader as the shared object comes in and goes out. The direct tests pair an
 * attach with a detach and compare the module pointer, the allocation flag and the log lines,
 * clearing the log between the two halves. The loader test reads a journal file instead, whose
 * path it passes through an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

#include "TestSupport.h"
#include "commun/ModuleSpyOrvex.h"
#include "owl/TModule.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Declares a local object, so leak reports stay off from this point to the end of the enclosing
// scope; it has to stand before the code that allocates.
#define SANS_FUITES_SIGNALEES() __lsan::ScopedDisabler l_sansFuites
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SANS_FUITES_SIGNALEES() __lsan::ScopedDisabler l_sansFuites
#endif
#endif
#ifndef SANS_FUITES_SIGNALEES
#define SANS_FUITES_SIGNALEES()
#endif

namespace {

using ModuleTest = spytest::TempDirTest;

TEST_F(ModuleTest, AttachWithOwlReadyUsesOwlsModule) {
    int l_instance = 0;
    EXPECT_TRUE(ModuleSpyOrvex::PointEntree(&l_instance, ModuleSpyOrvex::PROCESS_ATTACH));
    ASSERT_NE(GetModule(), nullptr);
    EXPECT_EQ(GetModule()->GetHandle(), &l_instance);
    EXPECT_FALSE(ModuleSpyOrvex::ModuleAlloue());
    // The log is compared whole, so an extra line about a failed OWL start or an allocation would
    // fail here.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"SPYORVEX.DLL DLL_PROCESS_ATTACH"});

    log.Clear();
    EXPECT_TRUE(ModuleSpyOrvex::PointEntree(&l_instance, ModuleSpyOrvex::PROCESS_DETACH));
    // OWL's own module is not the entry point's to free.
    EXPECT_NE(GetModule(), nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SPYORVEX.DLL DLL_PROCESS_DETACH",
                                                     "AVANT CloseGestionnaireCourante",
                                                     "APRES CloseGestionnaireCourante"}));
}

TEST_F(ModuleTest, AttachWithoutOwlAllocatesAndDetachFrees) {
    EXPECT_TRUE(ModuleSpyOrvex::PointEntree(nullptr, ModuleSpyOrvex::PROCESS_ATTACH));
    EXPECT_NE(GetModule(), nullptr);
    EXPECT_TRUE(ModuleSpyOrvex::ModuleAlloue());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SPYORVEX.DLL DLL_PROCESS_ATTACH",
                                                     "OWLInitUserDLL ERREUR ou non pret",
                                                     "SPYORVEX.DLL : Allocation TModule"}));
    log.Clear();
    // Thread notices must succeed, log nothing and leave the allocated module for the process
    // detach to free.
    EXPECT_TRUE(ModuleSpyOrvex::PointEntree(nullptr, ModuleSpyOrvex::THREAD_ATTACH));
    EXPECT_TRUE(ModuleSpyOrvex::PointEntree(nullptr, ModuleSpyOrvex::THREAD_DETACH));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(ModuleSpyOrvex::PointEntree(nullptr, ModuleSpyOrvex::PROCESS_DETACH));
    EXPECT_EQ(GetModule(), nullptr);
    EXPECT_FALSE(ModuleSpyOrvex::ModuleAlloue());
    EXPECT_EQ(log.Count("DLL_PROCESS_DETACH"), 1u);
}

// The shared object runs the entry point when it is loaded and unloaded.
TEST_F(ModuleTest, LoadingAndUnloadingTheSharedLibrary) {
    // The variable must be set before dlopen, because the attach line is written during the load
    // itself.
    const std::string l_journal = Path("debug.log");
    ::setenv("SPYORVEX_DEBUG", l_journal.c_str(), 1);
    // The library's debug sink is never freed, on purpose; once unloaded it
    // would show as a leak.
    SANS_FUITES_SIGNALEES();
    void* l_lib = ::dlopen(SPYORVEX_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(l_lib, nullptr) << ::dlerror();
    EXPECT_NE(::dlsym(l_lib, "SpyOrvexVersion"), nullptr);
    // Read while the library is still loaded, so the attach line is seen apart from what the
    // unload adds.
    EXPECT_EQ(spytest::ReadFile(l_journal), "SPYORVEX.DLL DLL_PROCESS_ATTACH\n");
    EXPECT_EQ(::dlclose(l_lib), 0);
    ::unsetenv("SPYORVEX_DEBUG");
    EXPECT_EQ(spytest::ReadFile(l_journal), "SPYORVEX.DLL DLL_PROCESS_ATTACH\n"
                                            "SPYORVEX.DLL DLL_PROCESS_DETACH\n"
                                            "AVANT CloseGestionnaireCourante\n"
                                            "APRES CloseGestionnaireCourante\n");
}

} // namespace
