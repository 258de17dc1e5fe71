#pragma once
// A progress indicator for tests that records every call a measurement makes on it.

#include <string>
#include <vector>

#include "progresso.h"

namespace velmo::teste {

// Records every call, in order: "msg" for message processing, "max N", and positions.
class ProgressoGravado : public Progresso {
 public:
  int Min() const override { return 0; }
  int Max() const override { return max_; }
  void SetMax(int max) override {
    max_ = max;
    chamadas.push_back("max " + std::to_string(max));
  }
  int Position() const override { return posicao_; }
  void SetPosition(int posicao) override {
    posicao_ = posicao;
    chamadas.push_back(std::to_string(posicao));
  }
  void ProcessarMensagens() override { chamadas.push_back("msg"); }

  std::vector<std::string> chamadas;

 private:
  int max_ = 100;
  int posicao_ = 7;  // left over from an earlier image
};

}  // namespace velmo::teste
