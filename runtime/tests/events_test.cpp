// Event dispatch: phases, stopping, priorities, listener changes during dispatch, throwing listeners,
// tree events and the enter-frame broadcast.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "rt/display/Container.h"
#include "rt/display/Shape.h"
#include "rt/events/Event.h"
#include "rt/testing/Harness.h"

namespace {

using rt::Event;
using rt::EventPhase;
using rt::Sprite;
using rt::testing::Harness;
using Log = std::vector<std::string>;

// stage > parent > child, each named, all on the stage.
struct Tree {
  // Keeps a reference to the harness's stage, so the harness has to be declared before the tree
  // and outlive it. The child joins the parent before the parent joins the stage.
  explicit Tree(Harness& h) : stage(h.stage()) {
    parent = rt::make<Sprite>();
    parent->setName("parent");
    child = rt::make<Sprite>();
    child->setName("child");
    child->graphics().beginFill(0xFF0000);
    child->graphics().drawRect(0, 0, 100, 100);
    parent->addChild(child);
    stage.addChild(parent);
  }
  // Records "<name>:<phase>" for listeners on each node, capture and bubble.
  void listenEverywhere(const std::string& type, Log& log) {
    // The casts give the three pointers one common type, which a braced list in a range-for needs.
    for (rt::DisplayObject* node : {static_cast<rt::DisplayObject*>(&stage), static_cast<rt::DisplayObject*>(parent.get()),
                                    static_cast<rt::DisplayObject*>(child.get())}) {
      // The stage gets a fixed label, so the logs don't depend on what its name is set to.
      std::string name = node == &stage ? "stage" : node->name();
      // On the target node the listener registered for capture stays silent and the other one
      // runs, which is why the child shows up once in the expected logs.
      for (bool capture : {true, false}) {
        // The name and node are copied because they change with each turn of the loop; the log is
        // held by reference and must outlive the listeners.
        node->addEventListener(
            type,
            [&log, name, node](Event& e) {
              // Indexed by the numeric value of EventPhase, so the order of these strings has to
              // match the order of the enumerators.
              static const char* phases[] = {"none", "capture", "target", "bubble"};
              EXPECT_EQ(e.currentTarget(), node);
              log.push_back(name + ":" + phases[static_cast<int>(e.eventPhase())]);
            },
            capture);
      }
    }
  }
  rt::Stage& stage;
  std::shared_ptr<Sprite> parent;
  std::shared_ptr<Sprite> child;
};

TEST(Events, AnEventTravelsCaptureThenTargetThenBubble) {
  // Declared before the harness so that it is destroyed after it: listeners on the stage's tree
  // hold a reference to this log.
  Log log;
  Harness h;
  Tree t(h);
  t.listenEverywhere("ping", log);
  Event bubbling("ping", true);
  t.child->dispatchEvent(bubbling);
  EXPECT_EQ(log, (Log{"stage:capture", "parent:capture", "child:target", "parent:bubble", "stage:bubble"}));
  EXPECT_EQ(bubbling.target(), t.child.get());
  // Once the dispatch is over the phase goes back to None, while the target stays readable.
  EXPECT_EQ(bubbling.eventPhase(), EventPhase::None);

  log.clear();
  // Without bubbling, the ancestors still see the event on the way down; just the way back up is
  // dropped.
  t.child->dispatchEvent("ping", false);
  EXPECT_EQ(log, (Log{"stage:capture", "parent:capture", "child:target"}));
}

TEST(Events, StopPropagationFinishesTheCurrentNodeStopImmediateDoesNot) {
  struct Case {
    const char* stopAt;  // "<name>:<phase>"
    bool immediate;
    Log expected;
  };
  const Case cases[] = {
      {"parent:capture", false, {"parent:capture#1", "parent:capture#2"}},
      {"parent:capture", true, {"parent:capture#1"}},
      {"child:target", false, {"child:target#1", "child:target#2"}},
      {"child:target", true, {"child:target#1"}},
      {"parent:bubble", false, {"parent:bubble#1", "parent:bubble#2"}},
      {"parent:bubble", true, {"parent:bubble#1"}},
  };
  // Each case gets a new harness, tree and log, so no listener or stopped event carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stopAt) + (c.immediate ? " immediate" : ""));
    Log log;
    Harness h;
    Tree t(h);
    // Puts two listeners, #1 and #2, on a node under one label. Whether #2 gets recorded separates
    // the two kinds of stop: a plain stop lets the node finish, an immediate one cuts it off.
    auto listen = [&](rt::DisplayObject& node, const std::string& name, bool capture) {
      // The phase is worked out from how the listener is registered, not read from the event:
      // capture first, then target for the node named child, otherwise bubble.
      std::string phase = capture ? "capture" : node.name() == "child" ? "target" : "bubble";
      for (int n = 1; n <= 2; ++n) {
        std::string label = name + ":" + phase;
        // label and n are copied because they end with the loop turn; the case and the log are
        // shared by reference and live until the dispatch is done.
        node.addEventListener(
            "ping",
            [&, label, n](Event& e) {
              if (label != c.stopAt && log.empty()) return;  // only record from the stopping node on
              log.push_back(label + "#" + std::to_string(n));
              // For "parent:bubble" without immediate, the capture and target listeners return
              // early on the empty log, parent #1 records and stops, and #2 records. If the event
              // went on, stage:bubble would add two more entries, since the log is no longer
              // empty.
              if (label == c.stopAt && n == 1) c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
            },
            capture);
      }
    };
    // The order of these calls across nodes doesn't matter, because the event's path decides who
    // runs first; order counts within one node.
    listen(*t.parent, "parent", true);
    listen(*t.child, "child", false);
    listen(*t.parent, "parent", false);
    listen(t.stage, "stage", false);
    listen(t.stage, "stage", true);
    // Something after the stopping node would have recorded: stage:bubble always follows in the path.
    Event e("ping", true);
    t.child->dispatchEvent(e);
    EXPECT_EQ(log, c.expected);
    // An immediate stop also reports propagation as stopped.
    EXPECT_TRUE(e.propagationStopped());
  }
}

TEST(Events, HigherPriorityListenersRunFirstThenInTheOrderAdded) {
  rt::EventDispatcher d;
  Log log;
  auto add = [&](const std::string& name, int priority) {
    d.addEventListener("ping", [&log, name](Event&) { log.push_back(name); }, false, priority);
  };
  // Added out of order on purpose: sorting by falling priority gives 10, 0, -5, and the -a and -b
  // pairs show that equal priorities keep the order of adding.
  add("zero-a", 0);
  add("ten-a", 10);
  add("minus", -5);
  add("ten-b", 10);
  add("zero-b", 0);
  d.dispatchEvent("ping");
  EXPECT_EQ(log, (Log{"ten-a", "ten-b", "zero-a", "zero-b", "minus"}));
}

TEST(Events, ListenersChangedDuringADispatchTakeEffectAsDocumented) {
  rt::EventDispatcher d;
  Log log;
  // Declared ahead of the listeners, which capture them by reference: each id is filled in when
  // addEventListener returns, before the first dispatch reads it.
  rt::ListenerId self, victim;
  self = d.addEventListener("ping", [&](Event&) {
    log.push_back("self-removing");
    d.removeEventListener(self);
  });
  d.addEventListener("ping", [&](Event&) {
    log.push_back("remover");
    // The victim is still waiting for its turn, so the removal takes effect at once, while the
    // listener added on the next line has to wait for the next dispatch.
    d.removeEventListener(victim);
    d.addEventListener("ping", [&](Event&) { log.push_back("added during dispatch"); });
  });
  victim = d.addEventListener("ping", [&](Event&) { log.push_back("victim"); });
  d.addEventListener("ping", [&](Event&) { log.push_back("last"); });

  d.dispatchEvent("ping");
  EXPECT_EQ(log, (Log{"self-removing", "remover", "last"}));
  log.clear();
  // The remover runs again: removing the victim a second time changes nothing, and the listener it
  // adds now isn't called yet, so "added during dispatch" appears once, from the first round.
  d.dispatchEvent("ping");
  EXPECT_EQ(log, (Log{"remover", "last", "added during dispatch"}));
}

TEST(Events, RemovingAllListenersDuringADispatchStopsTheRest) {
  rt::EventDispatcher d;
  Log log;
  d.addEventListener("ping", [&](Event&) {
    log.push_back("first");
    // Clears the list while it is being walked. The second listener was registered when the
    // dispatch began, yet it must not be called.
    d.removeAllListeners();
  });
  d.addEventListener("ping", [&](Event&) { log.push_back("second"); });
  d.dispatchEvent("ping");
  EXPECT_EQ(log, (Log{"first"}));
  EXPECT_FALSE(d.hasEventListener("ping"));
}

TEST(Events, AListenerThatThrowsIsLoggedAndTheOthersStillRun) {
  Log log;
  Harness h;
  Tree t(h);
  // Registered first, so the exception comes before the other two listeners. It must not leave
  // dispatchEvent, and its text has to end up in the log.
  t.child->addEventListener("ping", [](Event&) { throw std::runtime_error("listener broke"); });
  t.child->addEventListener("ping", [&](Event&) { log.push_back("child"); });
  t.parent->addEventListener("ping", [&](Event&) { log.push_back("parent"); });
  t.child->dispatchEvent("ping", true);
  EXPECT_EQ(log, (Log{"child", "parent"}));
  EXPECT_TRUE(h.logged("listener broke"));
}

TEST(Events, AChildRemovedInItsOwnClickHandlerStillBubblesToItsOldParent) {
  Log log;
  Harness h;
  Tree t(h);
  t.child->addEventListener(rt::events::CLICK, [&](Event& e) {
    log.push_back("child");
    // The path to the stage is settled before the first listener runs, so detaching the child here
    // doesn't cut off the parent and the stage.
    t.child->removeFromParent();
  });
  t.parent->addEventListener(rt::events::CLICK, [&](Event& e) {
    log.push_back("parent");
    EXPECT_EQ(e.target(), t.child.get());
  });
  t.stage.addEventListener(rt::events::CLICK, [&](Event&) { log.push_back("stage"); });
  // Asserted rather than expected, since the checks below mean nothing if the click found no
  // object.
  ASSERT_TRUE(h.click("child"));
  EXPECT_EQ(log, (Log{"child", "parent", "stage"}));
  EXPECT_EQ(t.child->parent(), nullptr);
}

TEST(Events, AnObjectDroppedByItsOwnListenerLivesUntilTheDispatchEnds) {
  Log log;
  Harness h;
  auto parent = rt::make<Sprite>();
  // After the inner block the parent's child list is the one owner left. The listeners capture by
  // reference, so the child's own listener doesn't hold it alive either.
  std::weak_ptr<Sprite> weakChild;
  {
    auto child = rt::make<Sprite>();
    weakChild = child;
    parent->addChild(child);
  }
  weakChild.lock()->addEventListener("ping", [&](Event&) {
    parent->removeChildren();  // the last owner lets go
    log.push_back(weakChild.expired() ? "gone" : "alive");
  });
  parent->addEventListener("ping", [&](Event&) { log.push_back("parent"); });
  weakChild.lock()->dispatchEvent("ping", true);
  EXPECT_EQ(log, (Log{"alive", "parent"}));
  EXPECT_TRUE(weakChild.expired());
}

TEST(Events, TreeChangesSendAddedRemovedAndStageEvents) {
  Log log;
  Harness h;
  auto record = [&](rt::DisplayObject& o, const std::string& name) {
    for (const char* type : {rt::events::ADDED, rt::events::REMOVED, rt::events::ADDED_TO_STAGE,
                             rt::events::REMOVED_FROM_STAGE}) {
      o.addEventListener(type, [&log, name, &o, type](Event& e) {
        // The event reports its target as a dispatcher, so a cast is needed to reach the name. "
        // from <name>" is added when the event came from another object, which marks the entries
        // that bubbled.
        auto* target = dynamic_cast<rt::DisplayObject*>(e.target());
        log.push_back(name + " " + type + (target == &o ? "" : " from " + target->name()));
      });
    }
  };
  auto home = rt::make<Sprite>();
  home->setName("home");
  auto other = rt::make<Sprite>();
  other->setName("other");
  h.stage().addChild(home);
  h.stage().addChild(other);
  auto box = rt::make<Sprite>();
  box->setName("box");
  auto inner = rt::make<rt::Shape>();
  inner->setName("inner");
  box->addChild(inner);
  // Recording starts once home and other are on the stage and inner is in the box, so the events
  // from the setup stay out of the log.
  record(*home, "home");
  record(*other, "other");
  record(*box, "box");
  record(*inner, "inner");

  // The added event bubbles to the new parent first. The stage events follow, parent before child,
  // and don't bubble: home gets no entry for them.
  home->addChild(box);
  EXPECT_EQ(log, (Log{"box added", "home added from box", "box addedToStage", "inner addedToStage"}));

  log.clear();
  other->addChild(box);  // a move between parents on the stage: no stage events
  EXPECT_EQ(log, (Log{"box removed", "home removed from box", "box added", "other added from box"}));

  log.clear();
  // The removed event still reaches the old parent, and the stage events come after it.
  other->removeChild(box);
  EXPECT_EQ(log, (Log{"box removed", "other removed from box", "box removedFromStage", "inner removedFromStage"}));
  EXPECT_FALSE(inner->onStage());

  log.clear();
  other->addChild(box);
  // Box and inner keep their parents here, so they get the stage event but no removed event of
  // their own. Both steps share one log, hence eight entries.
  other->removeFromParent();
  EXPECT_EQ(log, (Log{"box added", "other added from box", "box addedToStage", "inner addedToStage",
                      "other removed", "other removedFromStage", "box removedFromStage", "inner removedFromStage"}));
}

TEST(Events, EnterFrameReachesObjectsOffDisplayAndSkipsOnesDestroyedMidBroadcast) {
  Log log;
  Harness h;
  auto onStage = rt::make<Sprite>();
  h.stage().addChild(onStage);
  auto first = rt::make<Sprite>();
  // This variable is the sole owner, so the reset in the listener of first destroys the object
  // before its turn in the broadcast comes.
  std::shared_ptr<Sprite> doomed = rt::make<Sprite>();
  auto last = rt::make<rt::Shape>();
  onStage->addEventListener(rt::events::ENTER_FRAME, [&](Event&) { log.push_back("on stage"); });
  first->addEventListener(rt::events::ENTER_FRAME, [&](Event&) {
    log.push_back("off display");
    doomed.reset();
  });
  doomed->addEventListener(rt::events::ENTER_FRAME, [&](Event&) { log.push_back("doomed"); });
  last->addEventListener(rt::events::ENTER_FRAME, [&](Event&) { log.push_back("shape off display"); });

  // The calls follow the order in which the objects started listening, with doomed dropping out.
  h.advanceFrames(1);
  EXPECT_EQ(log, (Log{"on stage", "off display", "shape off display"}));

  // A listener removed during the broadcast is not called; an object that starts listening waits a frame.
  log.clear();
  std::shared_ptr<Sprite> fresh;
  // Runs after the first listener on the same object and before last gets its turn, so last is
  // silenced within this very frame. The check on fresh limits creation to one object, as this
  // listener runs again in later frames.
  onStage->addEventListener(rt::events::ENTER_FRAME, [&](Event&) {
    last->removeAllListeners();
    if (fresh) return;
    fresh = rt::make<Sprite>();
    fresh->addEventListener(rt::events::ENTER_FRAME, [&](Event&) { log.push_back("fresh"); });
  });
  h.advanceFrames(1);
  EXPECT_EQ(log, (Log{"on stage", "off display"}));
  log.clear();
  // Fresh has joined the end of the broadcast by now and gets its first call.
  h.advanceFrames(1);
  EXPECT_EQ(log, (Log{"on stage", "off display", "fresh"}));
}

TEST(Events, ObjectsNoLongerListeningForEnterFrameAreNotKeptOrCalled) {
  Harness h;
  int calls = 0;
  std::weak_ptr<Sprite> weak;
  {
    auto s = rt::make<Sprite>();
    weak = s;
    auto id = s->addEventListener(rt::events::ENTER_FRAME, [&](Event&) { ++calls; });
    h.advanceFrames(1);
    // The object is still alive in the second frame, so the count staying at 1 is due to the
    // removal and not to its destruction.
    s->removeEventListener(id);
    h.advanceFrames(1);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());  // the broadcast list holds no owning reference
  // Runs the broadcast again after the object is gone; completing the frames is the whole check.
  h.advanceFrames(2);
}

}  // namespace
