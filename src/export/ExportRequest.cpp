#include "export/ExportRequest.h"

namespace nebulor {

std::vector<NamedOutput> Outputs(const ExportRequest& request) {
    std::vector<NamedOutput> outputs;
    if (request.TrajectoryFile) {
        outputs.push_back({"tabela", *request.TrajectoryFile});
    }
    if (request.QuantitiesFile) {
        outputs.push_back({"tabela količin", *request.QuantitiesFile});
    }
    if (request.PictureFile) {
        outputs.push_back({"slika", *request.PictureFile});
    }
    return outputs;
}

std::string SameFileMessage(const NamedOutput& first, const NamedOutput& second) {
    // The names begin with an ASCII letter.
    std::string text = first.Name;
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + " in " + second.Name + " ne moreta biti ista datoteka.";
}

} // namespace nebulor
