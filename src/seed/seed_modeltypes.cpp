/*
 * Holds the 42 default model types in one constant table and hands it out without copying. Rows
 * stand in rising ListPosition, not code order: 10, 231, 232 and 238 have positions 10, 11, 12 and
 * 20. The codes also identify the rows of the description tables in each language, so a code added
 * or changed here has to be matched there.
 */
#include "seeddata.h"

// Written in this order; code 0 is a row of its own.
static constexpr kSeedModelType kModelTypes[] = {
    {0, "Tipo de modelo inválido", 0, 0, 0},
    {10, "Processos VAC (Nível 1)", 1, 0, 10},
    {231, "Processos VAC", 0, 0, 11},
    {232, "Processos VAC customizado", 0, 0, 12},
    {238, "Alocação de Processos SIPOC", 0, 0, 20},
    {30, "Atividades FT", 1, 0, 30},
    {150, "Atividades BPMN", 1, 0, 40},
    {235, "Atividades BPMN customizado", 0, 0, 41},
    {236, "Atividades BPMN customizado 2", 0, 0, 42},
    {233, "Atividades EPC", 1, 0, 50},
    {20, "Atividades Extended EPC", 1, 0, 51},
    {234, "Atividades Extended EPC customizado", 0, 0, 52},
    {21, "Alocação de Atividades FAD", 0, 0, 60},
    {237, "Alocação de Atividades FAD customizado", 0, 0, 61},
    {40, "Mapa organizacional", 1, 0, 100},
    {239, "Mapa organizacional customizado", 0, 0, 101},
    {50, "Mapa de sistemas", 1, 0, 110},
    {240, "Mapa de pefil", 0, 0, 111},
    {60, "Mapa de informações", 1, 0, 120},
    {112, "Mapa de infraestrutura", 1, 0, 130},
    {111, "Mapa de sustentabilidade", 1, 0, 140},
    {42, "Mapa de competências", 1, 0, 150},
    {41, "Mapa de competências detalhado", 0, 0, 151},
    {70, "Mapa de produto ou serviço", 1, 0, 160},
    {120, "Mapa estratégico (BSC)", 1, 0, 170},
    {160, "Arquitetura empresarial", 1, 0, 171},
    {170, "Mapa mental", 1, 0, 172},
    {100, "Mapa de indicadores", 1, 0, 180},
    {90, "Mapa de objetivos", 1, 0, 181},
    {80, "Mapa de riscos", 1, 0, 190},
    {81, "Mapa de riscos customizado", 1, 0, 191},
    {110, "Mapa de melhorias", 1, 0, 200},
    {241, "Modelo customizável 01", 0, 0, 241},
    {242, "Modelo customizável 02", 0, 0, 242},
    {243, "Modelo customizável 03", 0, 0, 243},
    {244, "Modelo customizável 04", 0, 0, 244},
    {245, "Modelo customizável 05", 0, 0, 245},
    {246, "Modelo customizável 06", 0, 0, 246},
    {247, "Modelo customizável 07", 0, 0, 247},
    {248, "Modelo customizável 08", 0, 0, 248},
    {249, "Modelo customizável 09", 0, 0, 249},
    {250, "Modelo customizável 10", 0, 0, 250},
};

// Callers can only read the rows, and may keep the view as long as they like because the array has
// static storage.
std::span<const kSeedModelType> SeedModelTypeRows()
{
  // The length comes from the array, so a new row is included automatically; the fixed progress
  // maximum, which counts these 42 rows twice, does not follow it.
  return kModelTypes;
}
