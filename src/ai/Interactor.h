// Interactor.h: the message interactors a model's table holds: what a plan answers a message kind with.
#pragma once

#include <cstdint>

class CModel;
struct Instruction;

class Interactor {
 public:
  static constexpr std::int32_t kArmed = 1;
  static constexpr std::int32_t kWaiting = 0;
  static constexpr std::int32_t kDisabled = -1;

  virtual ~Interactor() = default;

  std::int32_t GetArmed() const { return nArmed; }
  std::int16_t GetMessageId() const { return nMessageId; }  // the kind it answers, 0..141

  std::int16_t nSlot = 0;  // its slot in the owner's interactor table, written by the owner
  std::int16_t nMessageId = 0;
  std::int32_t nArmed = kArmed;
  // Set up from the plan: the model whose plan it serves, its Enable block (owned by the plan's
  // instructions), its mode (0 plain, 1 local only, 2 network only) and the behaviour it switches to.
  CModel* pOwner = nullptr;
  const Instruction* pEnable = nullptr;
  std::int32_t nMode = 0;
  std::uint32_t nBehaviorTarget = 0xABCDABCBu;  // no behaviour change
};

class MsgInteractor : public Interactor {
 public:
  // Keeps the sender and runs the reaction (the plans' reactions join here).
  virtual void Fire(int value, int* choice, int sender) {
    (void)value;
    (void)choice;
    nSender = sender;
  }

  int nSender = -1;
  MsgInteractor* pNext = nullptr;  // the behaviour's or plan's list; the pool's free list
};
