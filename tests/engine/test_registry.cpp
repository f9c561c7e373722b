// The class registry: what describe lists, how operations are invoked with their
// arguments, class lookup by exact type, the engine's own classes, describe run
// once on first use (also from two threads at once), and the refusal of a name
// registered twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/registry.h"

namespace {

using engine::ClassInfo;
using engine::MethodInfo;
using engine::Value;

// Exercises the registry with small probe classes whose operations write each call they get as
// text, so a test can compare invocations with a literal list. Tests that look the probes up
// process-wide call register_probes first, while those that need a clean start build a local
// Registry. A lookup yields a ClassInfo pointer, and through it the tests create objects, read and
// write fields, and invoke methods with a Value. Counted and Faulty keep static state that
// outlives a registry, so their tests reset it before the first lookup.
class ProbeBase : public engine::Behaviour {
 public:
  int count = 0;
  std::string label;
  std::vector<engine::Ref<engine::Node>> items;
  // Filled in call order by the handlers below. It is left out of describe, so the field list
  // stays at three entries.
  std::vector<std::string> calls;

  void OnPress() { calls.push_back("OnPress"); }
  void OnNum(int n) { calls.push_back("OnNum " + std::to_string(n)); }
  // std::to_string prints six decimals, so 0.5f is recorded as "OnSpeed 0.500000".
  void OnSpeed(float f) { calls.push_back("OnSpeed " + std::to_string(f)); }
  void OnFlag(bool b) { calls.push_back(b ? "OnFlag true" : "OnFlag false"); }
  void OnName(const std::string& s) { calls.push_back("OnName " + s); }
  // Takes its string by value where OnName takes a const reference; both forms have to be listed
  // with a string argument.
  void OnCopy(std::string s) { calls.push_back("OnCopy " + s); }

  // The order of the field calls is the order of ClassInfo::fields, and the tests rely on label
  // being at index 1.
  static void describe(engine::ClassBuilder<ProbeBase>& b) {
    b.field("count", &ProbeBase::count)
        .field("label", &ProbeBase::label)
        .field("items", &ProbeBase::items)
        .method("OnPress", &ProbeBase::OnPress)
        .method("OnNum", &ProbeBase::OnNum)
        .method("OnSpeed", &ProbeBase::OnSpeed)
        .method("OnFlag", &ProbeBase::OnFlag)
        .method("OnName", &ProbeBase::OnName)
        .method("OnCopy", &ProbeBase::OnCopy);
  }
};

class ProbeDerived : public ProbeBase {
 public:
  static void describe(engine::ClassBuilder<ProbeDerived>& b) {
    // OnPress is inherited, so this expression has the type of a pointer to a ProbeBase member;
    // the builder for ProbeDerived has to accept that.
    b.method("OnPress", &ProbeDerived::OnPress);
  }
};

// Derived from a registered class but not registered itself.
class ProbeUnlisted : public ProbeBase {};

// Every test that uses the probes calls this first, so each can run alone or in any order. The
// guard is needed because the registry lives as long as the process and a second add of the same
// name aborts.
void register_probes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registry().add<ProbeBase>("RegistryProbeBase");
  engine::registry().add<ProbeDerived>("RegistryProbeDerived");
}

TEST(Registry, DescribeListsFieldsInDeclaredOrderWithTypeNames) {
  register_probes();
  const ClassInfo* info = engine::registry().find("RegistryProbeBase");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, ClassInfo::Kind::kBehaviour);
  std::vector<std::string> fields;
  for (const auto& f : info->fields) fields.push_back(f.name + ":" + f.type_name);
  EXPECT_EQ(fields, (std::vector<std::string>{"count:int", "label:string", "items:array<node>"}));
  // Compares addresses: field() hands out a pointer to the element inside fields, not to a copy.
  EXPECT_EQ(info->field("label"), &info->fields[1]);
  EXPECT_EQ(info->field("Label"), nullptr);  // names are exact
  EXPECT_EQ(info->method("OnFlag")->arg, MethodInfo::Arg::kBool);
  EXPECT_EQ(info->method("OnNum")->arg, MethodInfo::Arg::kInt);
  EXPECT_EQ(info->method("OnSpeed")->arg, MethodInfo::Arg::kFloat);
  EXPECT_EQ(info->method("OnName")->arg, MethodInfo::Arg::kString);
  EXPECT_EQ(info->method("OnCopy")->arg, MethodInfo::Arg::kString);
  EXPECT_EQ(info->method("OnPress")->arg, MethodInfo::Arg::kNone);
  EXPECT_EQ(info->method("onpress"), nullptr);
}

TEST(Registry, OperationsAreCalledWithTheirArgument) {
  register_probes();
  const ClassInfo* info = engine::registry().find("RegistryProbeBase");
  ASSERT_NE(info, nullptr);
  // The returned pointer owns the object, so it must outlive the raw probe pointer taken from it.
  // The cast also proves that create built a ProbeBase and not just some behaviour.
  auto made = info->create();
  auto* probe = dynamic_cast<ProbeBase*>(made.get());
  ASSERT_NE(probe, nullptr);

  info->method("OnPress")->invoke(*probe, {});
  info->method("OnNum")->invoke(*probe, Value(3));
  info->method("OnSpeed")->invoke(*probe, Value(0.5f));
  info->method("OnFlag")->invoke(*probe, Value(true));
  info->method("OnName")->invoke(*probe, Value(std::string("door")));
  info->method("OnCopy")->invoke(*probe, Value(std::string("key")));
  // A missing or mismatched argument becomes the type's empty value, never a crash.
  info->method("OnNum")->invoke(*probe, Value(std::string("3")));
  // An empty Value gives an empty string, so the recorded call is "OnName " with its trailing
  // space.
  info->method("OnName")->invoke(*probe, {});
  // The text "3" is not parsed into a number for OnNum: a string is the wrong type for an int, so
  // the handler gets 0 and records "OnNum 0".
  EXPECT_EQ(probe->calls,
            (std::vector<std::string>{"OnPress", "OnNum 3", "OnSpeed 0.500000", "OnFlag true",
                                      "OnName door", "OnCopy key", "OnNum 0", "OnName "}));
}

TEST(Registry, FieldsReadAndWriteThroughTheObject) {
  register_probes();
  const ClassInfo* info = engine::registry().find("RegistryProbeBase");
  ASSERT_NE(info, nullptr);
  ProbeBase probe;
  std::vector<std::string> errors;
  engine::ReadContext ctx;
  // The context holds only a pointer to the vector, which therefore has to outlive it.
  ctx.errors = &errors;
  info->field("count")->read(probe, 12, ctx);
  info->field("label")->read(probe, "lamp", ctx);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(probe.count, 12);
  EXPECT_EQ(info->field("label")->write(probe), "lamp");
}

TEST(Registry, ClassOfFindsTheExactRegisteredType) {
  register_probes();
  ProbeBase base;
  ProbeDerived derived;
  ProbeUnlisted unlisted;
  engine::Node node("n");
  auto& r = engine::registry();
  EXPECT_EQ(r.class_of(base), r.find("RegistryProbeBase"));
  EXPECT_EQ(r.class_of(derived), r.find("RegistryProbeDerived"));
  // There is no fallback to the nearest registered base: this object is a ProbeBase too, yet the
  // lookup gives null.
  EXPECT_EQ(r.class_of(unlisted), nullptr);
  EXPECT_EQ(r.class_of(node), r.find("Node"));
  EXPECT_EQ(r.find(std::type_index(typeid(ProbeDerived))), r.find("RegistryProbeDerived"));
  // The derived class lists only what its own describe lists.
  EXPECT_EQ(r.find("RegistryProbeDerived")->method("OnNum"), nullptr);
}

TEST(Registry, FindOnPicksTheFirstComponentOfTheClassOrItsSubclasses) {
  register_probes();
  auto node = engine::Node::create("Holder");
  auto* image = node->add<engine::Image>();
  // Added before the plain ProbeBase, because the order of components decides which one the base
  // class lookup returns.
  auto* derived = node->add<ProbeDerived>();
  node->add<ProbeBase>();
  auto& r = engine::registry();
  EXPECT_EQ(r.find("Image")->find_on(*node), image);
  // Both probes match RegistryProbeBase; the derived one wins because it was added first, although
  // the other is the exact type.
  EXPECT_EQ(r.find("RegistryProbeBase")->find_on(*node), derived);
  EXPECT_EQ(r.find("Button")->find_on(*node), nullptr);
  // A node is not a component of a node, so its entry leaves both functions empty. Callers must
  // test them before calling.
  EXPECT_FALSE(r.find("Node")->find_on);
  EXPECT_FALSE(r.find("Node")->create);
}

TEST(Registry, EngineClassesAndTheirOperations) {
  auto& r = engine::registry();
  struct Entry {
    const char* name;
    ClassInfo::Kind kind;
  };
  for (const Entry& e :
       {Entry{"Node", ClassInfo::Kind::kNode}, Entry{"Image", ClassInfo::Kind::kElement},
        Entry{"Button", ClassInfo::Kind::kElement}, Entry{"Text", ClassInfo::Kind::kElement},
        Entry{"AudioPlayer", ClassInfo::Kind::kElement},
        Entry{"Animator", ClassInfo::Kind::kElement}}) {
    const ClassInfo* info = r.find(e.name);
    ASSERT_NE(info, nullptr) << e.name;
    EXPECT_EQ(info->kind, e.kind) << e.name;
  }
  EXPECT_EQ(r.find("Node")->method("set_active")->arg, MethodInfo::Arg::kBool);
  EXPECT_EQ(r.find("Button")->method("SetEnabled")->arg, MethodInfo::Arg::kBool);
  EXPECT_EQ(r.find("AudioPlayer")->method("Play")->arg, MethodInfo::Arg::kNone);
  EXPECT_EQ(r.find("AudioPlayer")->method("Stop")->arg, MethodInfo::Arg::kNone);
  EXPECT_EQ(r.find("Animator")->method("Play")->arg, MethodInfo::Arg::kString);

  // Calls reach the real objects (detached here, so no lifecycle runs).
  auto node = engine::Node::create("Lamp");
  r.find("Node")->method("set_active")->invoke(*node, Value(false));
  EXPECT_FALSE(node->active_self());
  auto* button = node->add<engine::Button>();
  r.find("Button")->method("SetEnabled")->invoke(*button, Value(false));
  EXPECT_FALSE(button->enabled());
  auto* animator = node->add<engine::Animator>();
  // Gives the animator a clip under the name that is passed to Play below.
  animator->clips.push_back({"flash", 1.0f, false, {}, {}});
  r.find("Animator")->method("Play")->invoke(*animator, Value(std::string("flash")));
  EXPECT_EQ(animator->playing(), "flash");

  // Listed by name.
  std::vector<std::string> names;
  for (const ClassInfo* info : r.all()) names.push_back(info->name);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // An empty list would also count as sorted, so this makes sure that all() returned something.
  EXPECT_NE(std::find(names.begin(), names.end(), "Animator"), names.end());
}

TEST(Registry, DescribeFunctionAndValidateHookOnALocalRegistry) {
  engine::Registry local;
  // The function passed to add is used in place of ProbeBase::describe, which is why the entry has
  // one field and no methods.
  local.add<ProbeBase>("Probe", [](engine::ClassBuilder<ProbeBase>& b) {
    b.field("count", &ProbeBase::count).validate([](const ProbeBase& p, engine::ReadContext& ctx) {
      if (p.count < 0) ctx.error("count below zero");
    });
  });
  const ClassInfo* info = local.find("Probe");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fields.size(), 1u);
  EXPECT_TRUE(info->methods.empty());
  ASSERT_TRUE(info->validate);

  std::vector<std::string> errors;
  engine::ReadContext ctx;
  ctx.errors = &errors;
  ProbeBase probe;
  info->validate(probe, ctx);
  EXPECT_TRUE(errors.empty());
  probe.count = -1;
  info->validate(probe, ctx);
  // The message is prefixed with the path of the place being read, here the root "/". Only the
  // second call adds a line, since a count of 0 is not below zero.
  EXPECT_EQ(errors, std::vector<std::string>{"/: count below zero"});
  // Registering in a local registry leaves the process-wide one alone.
  EXPECT_EQ(engine::registry().find("Probe"), nullptr);
}

// Counts the runs of its describe.
class Counted : public engine::Behaviour {
 public:
  int count = 0;
  void OnPress() {}
  // Atomic so that two describes running at once would show up as a count of 2 instead of being a
  // data race.
  static inline std::atomic<int> described{0};
  static void describe(engine::ClassBuilder<Counted>& b) {
    ++described;
    b.field("count", &Counted::count).method("OnPress", &Counted::OnPress);
  }
};

// What add sets and what describe lists, all there.
bool whole(const ClassInfo* info) {
  // The null test comes first, so a failed lookup gives false instead of a crash. An entry seen
  // before describe had finished would fail on the field or method part.
  return info && info->name == "Counted" && info->kind == ClassInfo::Kind::kBehaviour &&
         info->create && info->find_on && info->fields.size() == 1 && info->method("OnPress");
}

TEST(Registry, DescribeRunsOnceWhenTheEntryIsFirstHandedOut) {
  const Counted object;
  using Lookup = std::function<const ClassInfo*(const engine::Registry&)>;
  // Each accessor has to trigger the describe by itself, so each case gets a fresh registry below.
  // The lookups take it as const, so filling in the entry has to work through const calls.
  const struct {
    const char* accessor;
    Lookup lookup;
  } cases[] = {
      {"find(name)", [](const engine::Registry& r) { return r.find("Counted"); }},
      {"find(type)", [](const engine::Registry& r) { return r.find(std::type_index(typeid(Counted))); }},
      {"class_of", [&object](const engine::Registry& r) { return r.class_of(object); }},
      {"all", [](const engine::Registry& r) {
         const auto all = r.all();
         return all.size() == 1 ? all.front() : nullptr;
       }},
  };
  for (const auto& c : cases) {
    Counted::described = 0;
    engine::Registry local;
    local.add<Counted>("Counted");
    EXPECT_EQ(Counted::described, 0) << "after add";
    // One letter is missing from the name, so the suggestion is "Counted", found without running
    // describe.
    EXPECT_EQ(local.nearest("Countd"), std::vector<std::string>{"Counted"});
    EXPECT_EQ(Counted::described, 0) << "nearest reads names only";

    const ClassInfo* first = c.lookup(local);
    EXPECT_EQ(Counted::described, 1) << c.accessor;
    EXPECT_TRUE(whole(first)) << c.accessor;
    // A second lookup, by the same accessor or by name, returns the same pointer and leaves the
    // count at 1.
    EXPECT_EQ(c.lookup(local), first) << c.accessor;
    EXPECT_EQ(local.find("Counted"), first) << c.accessor;
    EXPECT_EQ(Counted::described, 1) << c.accessor;
  }
}

TEST(Registry, TwoThreadsAskingFirstAtOnceShareOneDescribe) {
  // Several fresh registries, so the two first lookups meet more than once.
  for (int round = 0; round < 20; ++round) {
    Counted::described = 0;
    engine::Registry local;
    local.add<Counted>("Counted");
    const Counted object;
    // Each thread writes only its own slot, and the slots are read after both joins, so they need
    // no lock.
    const ClassInfo* seen[2] = {nullptr, nullptr};
    // Holds each thread until both have arrived, which brings the two first lookups as close
    // together as possible.
    std::latch start(2);
    std::thread by_name([&] {
      start.arrive_and_wait();
      seen[0] = local.find("Counted");
    });
    std::thread by_object([&] {
      start.arrive_and_wait();
      seen[1] = local.class_of(object);
    });
    // Both joins come before the assertions: a failed ASSERT returns from the test, and destroying
    // a thread that is still joinable ends the process.
    by_name.join();
    by_object.join();
    ASSERT_EQ(Counted::described, 1) << "round " << round;
    ASSERT_TRUE(whole(seen[0])) << "round " << round;
    ASSERT_EQ(seen[1], seen[0]) << "round " << round;
  }
}

// A describe with a fault in it, thrown until `fail` is cleared.
class Faulty : public engine::Behaviour {
 public:
  int count = 0;
  static inline bool fail = true;
  static void describe(engine::ClassBuilder<Faulty>& b) {
    // Added before the throw on purpose, so that a failed run has something to leave behind.
    b.field("count", &Faulty::count);
    if (fail) throw std::logic_error("Faulty: bad describe");
  }
};

TEST(Registry, AFaultInDescribeReachesTheFirstLookupAndLeavesNoHalfEntry) {
  // The flag is static and the test ends with it cleared, so it is set again here for repeated
  // runs.
  Faulty::fail = true;
  engine::Registry local;
  local.add<Faulty>("Faulty");
  EXPECT_THROW(local.find("Faulty"), std::logic_error);
  // The class reference goes over all(): a bad describe fails it too.
  EXPECT_THROW(local.all(), std::logic_error);
  // The two failed lookups each ran describe up to the throw. Had their fields been kept, the
  // third run would bring the count to three instead of one. It also shows that a failure is not
  // remembered: the next lookup tries again.
  Faulty::fail = false;
  const ClassInfo* info = local.find("Faulty");
  ASSERT_NE(info, nullptr);
  // The field of each failed run is not kept.
  EXPECT_EQ(info->fields.size(), 1u);
}

TEST(RegistryDeathTest, ANameRegisteredTwiceAborts) {
  // In this style the child process runs the test binary afresh instead of continuing from a fork,
  // which suits a program whose other tests start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The two types differ, so it is the name alone that clashes. The registry is built inside the
  // statement and so exists only in the child that aborts; the text is matched against what the
  // child writes to stderr.
  EXPECT_DEATH(
      {
        engine::Registry local;
        local.add<ProbeBase>("Twice");
        local.add<ProbeDerived>("Twice");
      },
      "class \"Twice\" is registered twice");
}

}  // namespace
