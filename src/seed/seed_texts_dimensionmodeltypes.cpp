/*
 * Chooses the descriptions of dimension and model types for a language number. The number is first
 * reduced to one of three languages, then a switch picks the matching constant table and returns a
 * view of it, so nothing is copied or allocated. Both lookups share the same reduction and
 * therefore agree on the language for any number. Each row pairs a type code with its text, and
 * the three tables of a kind list the same codes in the same order.
 */
#include "seedtexts.h"

// Accepts any int and has no failure result, so callers need not check the number first. For
// example, 0 gives Portuguese and 2 Spanish, while 1, 7 and -1 all pass both tests and give
// English.
kSeedTextLanguage SeedTextLanguageOf(int seedLanguage)
{
  if (seedLanguage == 0)
    return kSeedTextLanguage::Portuguese;
  if (seedLanguage == 2)
    return kSeedTextLanguage::Spanish;
  // English is the fallback as well as a choice, so an unknown number still yields a full set of
  // descriptions.
  return kSeedTextLanguage::English;
}

namespace {

// Dimension types, in the order the descriptions are written.
constexpr kSeedTypeText kDimensionTypesPt[] = {
    {10, "Macroprocessos"},
    {13, "Processos EPC"},
    {16, "Processos BPMN"},
    {20, "Organização e Pessoas"},
    {21, "Competências"},
    {30, "Sistemas"},
    {40, "Informações"},
    {50, "Produtos e Serviços"},
    {60, "Riscos e Auditoria"},
    {61, "Controle Operacional"},
    {62, "Sustentabilidade"},
    {70, "Inovação e Melhoria"},
    {80, "Estratégia"},
    {90, "Infraestrutura"},
    {99, "Uso geral"},
    {231, "Dimensão customizável 01"},
    {232, "Dimensão customizável 02"},
    {233, "Dimensão customizável 03"},
    {234, "Dimensão customizável 04"},
    {235, "Dimensão customizável 05"},
};

// Has to keep the same twenty codes as the Portuguese table. The lookup returns one whole table
// and never fills gaps from another, so a code left out here would simply have no row when Spanish
// is chosen.
constexpr kSeedTypeText kDimensionTypesEs[] = {
    {10, "Macroprocesos"},
    {13, "Procesos (EPC)"},
    {16, "Procesos (BPMN)"},
    {20, "Organización y Personas"},
    {21, "Competencias"},
    {30, "Sistemas"},
    {40, "Información"},
    {50, "Productos y Servicios"},
    {60, "Riesgos y Auditoría"},
    {61, "Control Operacional"},
    {62, "Sostenibilidad"},
    {70, "Innovación y Mejoria"},
    {80, "Estrategia"},
    {90, "Infraestructura"},
    {99, "Uso General"},
    {231, "Dimensión customizable 01"},
    {232, "Dimensión customizable 02"},
    {233, "Dimensión customizable 03"},
    {234, "Dimensión customizable 04"},
    {235, "Dimensión customizable 05"},
};

// Also serves every language number other than 0 and 2, so a gap here would show up for unknown
// languages too. The codes rise from 10 to 235, unlike the seed table of dimension types, where 16
// comes before 13.
constexpr kSeedTypeText kDimensionTypesEn[] = {
    {10, "Macroprocesses"},
    {13, "Processes (EPC)"},
    {16, "Processes (BPMN)"},
    {20, "Organization and People"},
    {21, "Competences"},
    {30, "System"},
    {40, "Information"},
    {50, "Products and Services"},
    {60, "Risk and Audit"},
    {61, "Operational Control"},
    {62, "Sustainability"},
    {70, "Innovation and Improvement"},
    {80, "Strategy"},
    {90, "Infrastructure"},
    {99, "General Use"},
    {231, "Custom dimension 01"},
    {232, "Custom dimension 02"},
    {233, "Custom dimension 03"},
    {234, "Custom dimension 04"},
    {235, "Custom dimension 05"},
};

// Model types, in the order the descriptions are written (not code order).
constexpr kSeedTypeText kModelTypesPt[] = {
    {0, "Tipo de modelo inválido"},
    {10, "Processos VAC (Nível 1)"},
    {231, "Processos VAC"},
    {232, "Processos VAC customizado"},
    {238, "Alocação de Processos SIPOC"},
    {30, "Atividades FT"},
    {150, "Atividades BPMN"},
    {235, "Atividades BPMN customizado"},
    {236, "Atividades BPMN customizado 2"},
    {233, "Atividades EPC"},
    {20, "Atividades Extended EPC"},
    {234, "Atividades Extended EPC customizado"},
    {21, "Alocação de Atividades FAD"},
    {237, "Alocação de Atividades FAD customizado"},
    {40, "Mapa organizacional"},
    {239, "Mapa organizacional customizado"},
    {50, "Mapa de sistemas"},
    {240, "Mapa de perfil"},
    {60, "Mapa de informações"},
    {112, "Mapa de infraestrutura"},
    {111, "Mapa de sustentabilidade"},
    {42, "Mapa de competências"},
    {41, "Mapa de competências detalhado"},
    {70, "Mapa de produto ou serviço"},
    {120, "Mapa estratégico (BSC)"},
    {160, "Arquitetura empresarial"},
    {170, "Mapa mental"},
    {100, "Mapa de indicadores"},
    {90, "Mapa de objetivos"},
    {80, "Mapa de riscos"},
    {81, "Mapa de riscos customizado"},
    {110, "Mapa de melhorias"},
    {241, "Modelo customizável 01"},
    {242, "Modelo customizável 02"},
    {243, "Modelo customizável 03"},
    {244, "Modelo customizável 04"},
    {245, "Modelo customizável 05"},
    {246, "Modelo customizável 06"},
    {247, "Modelo customizável 07"},
    {248, "Modelo customizável 08"},
    {249, "Modelo customizável 09"},
    {250, "Modelo customizável 10"},
};

// Follows the Portuguese table row by row, from code 0 to code 250, 42 rows in all. Accented
// letters are stored as UTF-8 bytes, so the source and the compiler's narrow character set must
// both be UTF-8 for them to reach the database intact.
constexpr kSeedTypeText kModelTypesEs[] = {
    {0, "Tipo de modelo no válido"},
    {10, "Procesos VAC (Nivel 1)"},
    {231, "Procesos VAC"},
    {232, "Procesos VAC personalizado"},
    {238, "Asignación de Procesos SIPOC"},
    {30, "Actividades FT"},
    {150, "Actividades BPMN"},
    {235, "Actividades BPMN personalizado"},
    {236, "Actividades BPMN personalizado 2"},
    {233, "Actividades EPC"},
    {20, "Actividades Extended EPC"},
    {234, "Actividades Extended EPC personalizado"},
    {21, "Asignación de actividades FAD"},
    {237, "Asignación de actividades FAD personalizado"},
    {40, "Mapa Organizacional"},
    {239, "Mapa Organizacional personalizado"},
    {50, "Mapa de sistemas"},
    {240, "Mapa de perfil"},
    {60, "Mapa de información"},
    {112, "Mapa de infraestructura"},
    {111, "Mapa de sostenibilidad"},
    {42, "Mapa de competencias"},
    {41, "Mapa de competencias detallado"},
    {70, "Mapa de producto o servicio"},
    {120, "Mapa de estrategia (BSC)"},
    {160, "Arquitectura empresarial"},
    {170, "Mapa mental"},
    {100, "Mapa de indicadores"},
    {90, "Mapa de objetivos"},
    {80, "Mapa de riesgos"},
    {81, "Mapa de riesgos personalizado"},
    {110, "Mapa de mejoras"},
    {241, "Modelo personalizado 01"},
    {242, "Modelo personalizado 02"},
    {243, "Modelo personalizado 03"},
    {244, "Modelo personalizado 04"},
    {245, "Modelo personalizado 05"},
    {246, "Modelo personalizado 06"},
    {247, "Modelo personalizado 07"},
    {248, "Modelo personalizado 08"},
    {249, "Modelo personalizado 09"},
    {250, "Modelo personalizado 10"},
};

// Rows are matched to types by code, not by index: the eleventh row here is code 20, not 11.
// Inserting a row in the middle is harmless as long as its code is right and the other two
// languages gain it as well.
constexpr kSeedTypeText kModelTypesEn[] = {
    {0, "Invalid model type"},
    {10, "Processes VAC (Level 1)"},
    {231, "Processes VAC"},
    {232, "Processes VAC custom"},
    {238, "Allocation of Processes SIPOC"},
    {30, "Activities FT"},
    {150, "Activities BPMN"},
    {235, "Activities BPMN custom"},
    {236, "Activities BPMN custom 2"},
    {233, "Activities EPC"},
    {20, "Activities Extended EPC"},
    {234, "Activities Extended EPC custom"},
    {21, "Allocation of Activities FAD"},
    {237, "Allocation of Activities FAD custom"},
    {40, "Organizational map"},
    {239, "Organizational map custom"},
    {50, "System map"},
    {240, "Profile map"},
    {60, "Information map"},
    {112, "Infrastructure map"},
    {111, "Sustainability map"},
    {42, "Skill map"},
    {41, "Skill breakdown"},
    {70, "Product or Service map"},
    {120, "Strategy Map (BSC)"},
    {160, "Enterprise architecture"},
    {170, "Mental map"},
    {100, "KPI map"},
    {90, "Goal map"},
    {80, "Risk map"},
    {81, "Risk map custom"},
    {110, "Improvement map"},
    {241, "Custom model 01"},
    {242, "Custom model 02"},
    {243, "Custom model 03"},
    {244, "Custom model 04"},
    {245, "Custom model 05"},
    {246, "Custom model 06"},
    {247, "Custom model 07"},
    {248, "Custom model 08"},
    {249, "Custom model 09"},
    {250, "Custom model 10"},
};

} // namespace

// The view points into a constant array that lives as long as the program, so it may outlive the
// call. The three arrays are separate objects; a view obtained for one language does not change
// when another is asked for later.
std::span<const kSeedTypeText> SeedDimensionTypeTextRows(int seedLanguage)
{
  switch (SeedTextLanguageOf(seedLanguage)) {
  case kSeedTextLanguage::Portuguese: return kDimensionTypesPt;
  case kSeedTextLanguage::Spanish: return kDimensionTypesEs;
  // English leaves the switch and shares the final return, which gives every path a result.
  // Without a default label, a compiler that warns about unhandled enumerators can point out a
  // language added to the enum but not here.
  case kSeedTextLanguage::English: break;
  }
  return kDimensionTypesEn;
}

// Works like the dimension type lookup, with 42 rows for each language. A new language needs a
// case in both functions; with a case in only one, the other would answer in English.
std::span<const kSeedTypeText> SeedModelTypeTextRows(int seedLanguage)
{
  switch (SeedTextLanguageOf(seedLanguage)) {
  case kSeedTextLanguage::Portuguese: return kModelTypesPt;
  case kSeedTextLanguage::Spanish: return kModelTypesEs;
  case kSeedTextLanguage::English: break;
  }
  return kModelTypesEn;
}
