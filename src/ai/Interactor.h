// Interactor.h: a plan's reactions to events. A collision interactor fires when two collision objects
// touch, a message interactor when its owner receives its message kind; either runs its Enable block
// through the interpreter, which records every decision in the firing's choice word so that a peer
// replays the same firing. The network event codes the firings travel in.
#pragma once

#include <cstdint>

class CModel;
struct Instruction;
struct PlanArg;

class Interactor {
 public:
  static constexpr std::int32_t kArmed = 1;
  static constexpr std::int32_t kWaiting = 0;
  static constexpr std::int32_t kDisabled = -1;
  static constexpr std::int16_t kRearmFrames = 12;  // the plan's countdown after a firing
  static constexpr std::uint32_t kSwitchingMessage = 57;  // told to the owner before a switch

  // The virtual operations, in their designed order.
  virtual ~Interactor() = default;
  virtual void Release() {}  // back to the pool (the kinds do it)
  virtual std::int32_t GetArmed() const { return nArmed; }
  virtual void SetMode(std::int32_t mode) { nMode = mode; }
  virtual std::int32_t GetMode() const { return nMode; }
  virtual CModel* GetOwner() const { return pOwner; }
  virtual std::int16_t GetMessageId() const { return -1; }
  virtual std::int16_t GetColObjA() const { return -1; }
  virtual std::int16_t GetColObjB() const { return -1; }
  virtual std::int16_t GetSenderId() const { return -1; }
  virtual void SetArmed(std::int32_t value) { nArmed = value; }

  // Runs instructions [0, count) of a block's arguments: decisions, actions, agenda changes, the
  // behaviour and plan targets. A choice word with bit 15 set records the decisions, one with it clear
  // replays them. An instruction the interpreter does not run (an Enable in a block among them) throws
  // "Invalid Instruction object in Interactor Process\n".
  void Process(const PlanArg* instructions, int count, int value, std::int16_t* choice);

  std::int16_t nSlot = 0;  // its slot in the owner's interactor table, written by the owner
  std::int16_t nMessageId = 0;  // the message kind a message interactor answers, 0..141 (142: none)
  std::int32_t nArmed = kArmed;
  // Set up from the plan: the model whose plan it serves, its Enable block (owned by the plan's
  // instructions), its mode (0 plain, 1 local only, 2 network only) and the behaviour it switches to.
  CModel* pOwner = nullptr;
  const Instruction* pEnable = nullptr;
  std::int32_t nMode = 0;
  std::uint32_t nBehaviorTarget = 0xABCDABCBu;  // no behaviour change
  // The plan to switch to after the block (-1 none) and the behaviour to start there; reset at each
  // firing.
  std::int16_t nPlanTarget = -1;
  std::int16_t nPlanBehaviorTarget = 0;

 protected:
  // A firing's steps after its gate: the block, then the behaviour switch.
  void RunBlock(int value, std::int16_t* choice);
  // Its last steps: the plan's re-arm countdown, then the plan switch. The interactor may be back in
  // its pool afterwards (a plan switch resets the plan that held it).
  void FinishFiring();
};

// Fires when two collision objects touch; one link of a plan's or a behaviour's chain.
class CollInteractor : public Interactor {
 public:
  CollInteractor() { nMessageId = -1; }
  void Release() override;
  // From its SET_..._COLLISION_INTERACTOR instruction: the two collision objects, then the set-up
  // instructions; another kind of instruction throws "Invalid Instruction object in CollInteractor
  // setup\n".
  void Setup(CModel* owner, const Instruction* instruction);
  std::int16_t GetColObjA() const override { return Resolve(nWordA, nOwnSlot); }
  std::int16_t GetColObjB() const override { return Resolve(nWordB, nOtherSlot); }
  // Disarms the interactor and, live on a model controlled here (replay 0) or replayed on a remote one
  // (replay 1), runs its block; a live firing of a networked model is pushed for the peers.
  virtual void Fire(int value, int choice, int replay);

  std::int16_t nNumber = -1;  // its number within the plan instance; -1 until numbered
  // The collision objects as the plan names them (a literal slot or a resolver word), and the slots
  // the literals stand for; a negative slot never touches.
  std::uint32_t nWordA = 0xFFFFFFFFu, nWordB = 0xFFFFFFFFu;
  std::int16_t nOwnSlot = -1;
  std::int16_t nOtherSlot = -1;
  CollInteractor* pNext = nullptr;
  int nFired = 0;  // firings so far, with the arguments of the last
  int nLastValue = 0, nLastChoice = 0, nLastReplay = 0;

 private:
  // A resolver word evaluated for the owner now; a word that names no resolver is reported and names
  // no slot.
  std::int16_t Resolve(std::uint32_t word, std::int16_t literal) const;
};

class MsgInteractor : public Interactor {
 public:
  void Release() override;
  // From its SET_..._MESSAGE_INTERACTOR instruction: the message kind, then the set-up instructions;
  // another kind throws "Invalid Instruction object in MsgInteractor setup\n".
  void Setup(CModel* owner, const Instruction* instruction);
  std::int16_t GetMessageId() const override { return nMessageId; }
  std::int16_t GetSenderId() const override { return static_cast<std::int16_t>(nSender); }
  // Keeps the sender and runs the reaction; *choice comes back with the decisions recorded.
  virtual void Fire(int value, int* choice, int sender);
  // The firing without a gate or a disarm; its owner forwards it to the network itself.
  void Run(int value, std::int16_t* choice);

  int nSender = -1;
  MsgInteractor* pNext = nullptr;  // the behaviour's or plan's list; the pool's free list
};

// Network event codes. An interactor event: bit 31, the collision interactor's number (7 bits), the
// collision objects (8 bits each) and the choice word's low 8 bits. A message event: the kind in bits
// 22-31, the sender (8 bits) and the choice word's low 14 bits.
std::int32_t PackInteractorEvent(int number, int colObjA, int colObjB, int choice);
void UnpackInteractorEvent(std::int32_t code, int* number, int* ownSlot, int* otherSlot, int* choice);
std::int32_t PackMessageEvent(int kind, int sender, int choice);
void UnpackMessageEvent(std::int32_t code, int* kind, int* sender, int* third);
