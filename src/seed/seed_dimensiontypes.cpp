/*
 * Supplies the twenty default dimension types as a constant table, handed out as a read-only view.
 * The row order is the writing order, while ListPosition is separate data: code 21 is written
 * fifth but has position 70.
 */
#include "seeddata.h"

// Written in this order (not code order).
static constexpr kSeedDimensionType kDimensionTypes[] = {
    {10, "Macroprocessos", 10},
    {16, "Processos BPMN", 11},
    {13, "Processos EPC", 12},
    {20, "Organização e Pessoas", 20},
    {21, "Competências", 70},
    {30, "Sistemas", 30},
    {40, "Informações", 40},
    {50, "Produtos e Serviços", 80},
    {60, "Riscos e Auditoria", 110},
    {61, "Controle Operacional", 100},
    {62, "Sustentabilidade", 60},
    {70, "Inovação e Melhoria", 120},
    {80, "Estratégia", 90},
    {90, "Infraestrutura", 50},
    {99, "Uso geral", 200},
    {231, "Dimensão customizável 01", 210},
    {232, "Dimensão customizável 02", 211},
    {233, "Dimensão customizável 03", 212},
    {234, "Dimensão customizável 04", 213},
    {235, "Dimensão customizável 05", 214},
};

std::span<const kSeedDimensionType> SeedDimensionTypeRows()
{
  // The view takes its length from the array and stays valid for the whole run.
  return kDimensionTypes;
}
