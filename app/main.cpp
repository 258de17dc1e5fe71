// VELMO - Arvelim: the program takes no arguments.

#include "Centralizador.h"
#include "aplicacao.h"

int main(int argc, char* argv[]) {
  velmo::TAplicacao aplicacao(argc, argv);
  return velmo::ExecutarPrograma();
}
