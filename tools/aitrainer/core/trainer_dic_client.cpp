#include "tools/aitrainer/core/trainer_dic_client.h"

namespace ovra::ait {

CTrainerDicClient::CTrainerDicClient(int caseSensitive) : caseFlag_(caseSensitive) {}
CTrainerDicClient::~CTrainerDicClient() = default;
void CTrainerDicClient::Init() {}
bool CTrainerDicClient::CheckSet(int, const TrainerDicSet&) { return false; }
bool CTrainerDicClient::Open(const std::string&) { return false; }
bool CTrainerDicClient::Close() { return true; }
int CTrainerDicClient::Register(const AIWORD&) { return kRegStop; }
int CTrainerDicClient::RegisterNameOrder(const AINAMEPART&) { return kRegStop; }
bool CTrainerDicClient::SwapLetterCase(std::string*) { return false; }

}  // namespace ovra::ait
