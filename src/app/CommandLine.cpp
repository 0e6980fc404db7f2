#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace nebulor {

namespace {

// Qt's own options, which QGuiApplication, QApplication and the X11 platform take out of the command line
// once the window system starts. Known here, hidden from --help, so that the line can be checked before.
struct QtOption {
    const char* name;
    bool takesValue;
};
// clang-format off
constexpr QtOption QtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true}, {"qwindowtitle", true}, {"title", true},
    {"qwindowicon", true}, {"icon", true}, {"session", true}, {"reverse", false}, {"testability", false},
    {"style", true}, {"stylesheet", true}, {"widgetcount", false}, {"qdevel", false}, {"qdebug", false},
    {"display", true}, {"name", true}, {"visual", true}, {"nograb", false}, {"dograb", false},
};
// clang-format on

// The ways to use the program, after a line that is not understood.
const QString Usage =
    QStringLiteral("Uporaba: nebulor [datoteka]\n"
                   "         nebulor --trajectory IZHOD.csv --steps N [--every K] SCENA.nbl\n"
                   "         nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
                   "Več pove »nebulor --help«.\n");

// After the options in --help: the runs without a window, what they write, and an example of each.
const QString HelpOnRunsWithoutWindow = QStringLiteral(
    "Tek brez okna (ne potrebuje zaslona):\n"
    "  nebulor --trajectory IZHOD.csv --steps N [--every K] SCENA.nbl\n"
    "  nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
    "  nebulor --picture IZHOD.png --steps N [--size ŠxV] --view IZBIRE [--fit] SCENA.nbl\n"
    "Program prebere sceno kot ukaz Odpri in jo N korakov poganja od začetne postavitve kot\n"
    "gumb Začni, z enakim računom: števila in slika so natanko taki kot v oknu. Obe možnosti\n"
    "lahko navedete skupaj.\n"
    "\n"
    "--trajectory zapiše tabelo CSV v UTF-8: naslovno vrstico step, body, name, x, y, vx, vy,\n"
    "nato po eno vrstico za vsako telo v koraku 0, v vsakem K-tem koraku in v zadnjem koraku.\n"
    "Položaji so v slikovnih pikah od središča (y navzgor), hitrosti v slikovnih pikah na 32\n"
    "korakov, kot v tabeli teles. Števila so zapisana v najkrajši obliki, ki se prebere nazaj\n"
    "v isto vrednost, z decimalnim ločilom področnih nastavitev; kjer je to vejica, polja loči\n"
    "podpičje, sicer vejica.\n"
    "\n"
    "--picture zapiše sliko PNG risalne površine po N korakih, natanko tako, kot jo pokaže okno\n"
    "z risalno površino velikosti --size (privzeto 700x400, stranici od 1 do %1), tudi del pod\n"
    "ploščo z gumbi. Z --trails pokaže še poti teles, vsako v svoji svetli barvi: kjer leži\n"
    "telo, je vsaka slikovna pika taka kot v oknu, drugod so poti.\n"
    "\n"
    "--view in --fit narišeta sliko v novem pogledu, kot ga ponuja meni Pogled v oknu: telesa\n"
    "so glajeni krogi s temnim robom, vsaj 3 slikovne pike široki. --view sprejme z vejicami\n"
    "ločen seznam izbir: trails (sled vsakega telesa, debela vsaj 2 slikovni piki), names\n"
    "(vsako telo v svoji temni barvi, z imenom ob njem), com (težišče sistema v središču\n"
    "slike) in scale (merilo v enotah dolžine tabele ter število korakov in čas v kotu).\n"
    "--fit prilagodi povečavo in središče, da so na sliki vsa telesa in, s trails, vse njihove\n"
    "poti, z robom okoli. Brez --fit je povečava 1:1. Tek, ki se ustavi ob bližnjem srečanju,\n"
    "pokaže srečani telesi rdeči in vrstico, ki pove, kateri telesi sta se srečali v katerem\n"
    "koraku. --trails velja le za sliko brez --view in --fit.\n"
    "\n"
    "Ob bližnjem srečanju se tek ustavi kot v oknu: tabela se konča s stanjem po tem koraku,\n"
    "slika pokaže par v rdeči barvi, program pove, kateri telesi sta se srečali v katerem\n"
    "koraku, in konča z izhodnim stanjem 0. Ob računski napaki tabela in slika pokažeta tek do\n"
    "nje, izhodno stanje pa je 1, kot ob napaki v sceni ali pri pisanju. Če izhodne datoteke ni\n"
    "mogoče dokončati ali tek prekinete (Ctrl+C), ostane stara na njenem mestu taka, kot je\n"
    "bila.\n"
    "\n"
    "Primeri s sceno, ki jo namesti paket za Debian:\n"
    "  nebulor --trajectory tir.csv --steps 100000 --every 100 \\\n"
    "      /usr/share/nebulor/scenes/obroci.nbl\n"
    "  nebulor --picture orbite.png --steps 100000 --trails --size 1000x800 \\\n"
    "      /usr/share/nebulor/scenes/obroci.nbl\n"
    "  nebulor --picture prosojnica.png --steps 20000 --size 1920x1080 \\\n"
    "      --view trails,names,scale --fit /usr/share/nebulor/scenes/obroci.nbl\n");

// The bytes of the argument that was decoded as text, or of its part after "=": the decoded text loses
// bytes that are not UTF-8, and a file's name must keep them.
std::string ArgumentBytes(const QString& text, int argc, char* argv[]) {
    for (int i = argc - 1; i > 0; --i) {
        const std::string_view argument = argv[i];
        const QString decoded = QFile::decodeName(argv[i]);
        if (decoded == text) {
            return std::string(argument);
        }
        const std::size_t equals = argument.find('=');
        if (equals != std::string_view::npos && decoded.endsWith(QLatin1Char('=') + text) &&
            QFile::decodeName(QByteArray(argv[i] + equals + 1)) == text) {
            return std::string(argument.substr(equals + 1));
        }
    }
    return QFile::encodeName(text).toStdString();
}

// Digits only, from 1 up: the count of steps or of steps between rows.
std::optional<int64_t> ReadPositiveCount(const QString& text) {
    const QByteArray digits = text.toLatin1();
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.cbegin(), digits.cend(), value);
    if (digits.isEmpty() || !std::isdigit(static_cast<unsigned char>(digits.front())) ||
        error != std::errc() || end != digits.cend() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// WIDTHxHEIGHT, each side from 1 to the largest the picture takes.
std::optional<std::pair<int, int>> ReadSize(const QString& text) {
    const QStringList sides = text.split(QRegularExpression(QStringLiteral("[xX×]")));
    if (sides.size() != 2) {
        return std::nullopt;
    }
    const auto width = ReadPositiveCount(sides[0]);
    const auto height = ReadPositiveCount(sides[1]);
    if (!width || !height || *width > ExportRequest::MaxSide || *height > ExportRequest::MaxSide) {
        return std::nullopt;
    }
    return std::pair(static_cast<int>(*width), static_cast<int>(*height));
}

} // namespace

CommandLine::CommandLine()
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Prikaže pomoč za možnosti ukazne vrstice.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Prikaže podatke o različici.")),
      trajectory_(QStringLiteral("trajectory"), QStringLiteral("Zapiše tabelo gibanja (CSV) v datoteko."),
                  QStringLiteral("datoteka")),
      picture_(QStringLiteral("picture"), QStringLiteral("Zapiše sliko risalne površine (PNG) v datoteko."),
               QStringLiteral("datoteka")),
      steps_(QStringLiteral("steps"), QStringLiteral("Število korakov teka brez okna."), QStringLiteral("N")),
      every_(QStringLiteral("every"), QStringLiteral("Vrstice tabele na vsakih K korakov (privzeto 1)."),
             QStringLiteral("K")),
      trails_(QStringLiteral("trails"), QStringLiteral("Na sliki pokaže poti teles.")),
      size_(QStringLiteral("size"),
            QStringLiteral("Velikost risalne površine na sliki v slikovnih pikah (privzeto 700x400)."),
            QStringLiteral("ŠxV")),
      view_(QStringLiteral("view"),
            QStringLiteral("Sliko nariše v novem pogledu z izbirami trails, names, com in scale, ločenimi z "
                           "vejicami."),
            QStringLiteral("izbire")),
      fit_(QStringLiteral("fit"),
           QStringLiteral("Povečavo slike v novem pogledu prilagodi, da so na njej vsa telesa in njihove "
                          "poti.")) {
    // Qt's options are written with one dash (-platform), so a single dash starts a long option here too.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        QStringLiteral("Nebulor: animacija nebesnih teles pod vplivom medsebojne gravitacije."));
    for (const QCommandLineOption& option :
         {help_, version_, trajectory_, picture_, steps_, every_, trails_, size_, view_, fit_}) {
        parser_.addOption(option);
    }
    parser_.addPositionalArgument(QStringLiteral("datoteka"),
                                  QStringLiteral("Datoteka s sceno (*.nbl), ki naj se odpre ob zagonu."),
                                  QStringLiteral("[datoteka]"));
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) {
            option.setValueName(QStringLiteral("vrednost"));
        }
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
}

CommandLineRequest CommandLine::Read(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QFile::decodeName(argv[i]);
    }
    if (!parser_.parse(arguments)) {
        Refuse(parser_.errorText());
    }
    if (parser_.isSet(help_)) {
        AnswerHelp();
    }
    if (parser_.isSet(version_)) {
        AnswerVersion();
    }
    RefuseMoreThanOneFile();
    CommandLineRequest request;
    if (parser_.isSet(trajectory_) || parser_.isSet(picture_)) {
        request.Export = ReadExport(argc, argv);
        return request;
    }
    RefuseExportOptionsAlone();
    const QStringList files = parser_.positionalArguments();
    if (files.isEmpty()) {
        return request;
    }
    std::error_code unknown;
    const std::filesystem::path file = ArgumentBytes(files.front(), argc, argv);
    request.SceneFile = (file.is_absolute() ? file : std::filesystem::current_path(unknown) / file)
                            .lexically_normal()
                            .string();
    return request;
}

ExportRequest CommandLine::ReadExport(int argc, char* argv[]) const {
    ExportRequest request;
    const QStringList files = parser_.positionalArguments();
    if (files.isEmpty()) {
        Refuse(QStringLiteral("Manjka datoteka s sceno."));
    }
    request.SceneFile = ArgumentBytes(files.front(), argc, argv);
    if (!parser_.isSet(steps_)) {
        Refuse(QStringLiteral("Manjka število korakov (--steps N)."));
    }
    request.Steps = PositiveCount(steps_);
    if (parser_.isSet(trajectory_)) {
        request.TrajectoryFile = ArgumentBytes(parser_.value(trajectory_), argc, argv);
        if (parser_.isSet(every_)) {
            request.Every = PositiveCount(every_);
        }
    } else if (parser_.isSet(every_)) {
        Refuse(QStringLiteral("--every velja le za tabelo (--trajectory)."));
    }
    if (parser_.isSet(picture_)) {
        request.PictureFile = ArgumentBytes(parser_.value(picture_), argc, argv);
        request.Trails = parser_.isSet(trails_);
        if (parser_.isSet(size_)) {
            const auto size = ReadSize(parser_.value(size_));
            if (!size) {
                Refuse(QStringLiteral("Velikost »%1« ni oblike ŠIRINAxVIŠINA s stranicama od 1 do %2 "
                                      "slikovnih pik, npr. 700x400.")
                           .arg(parser_.value(size_))
                           .arg(ExportRequest::MaxSide));
            }
            request.Width = size->first;
            request.Height = size->second;
        }
        if (parser_.isSet(view_)) {
            request.View = ViewChoices();
        }
        request.Fit = parser_.isSet(fit_);
        if (request.Trails && (parser_.isSet(view_) || request.Fit)) {
            Refuse(QStringLiteral("--trails velja le za sliko brez --view in --fit; poti v novem pogledu "
                                  "pokaže --view trails."));
        }
    } else if (parser_.isSet(trails_) || parser_.isSet(size_)) {
        Refuse(QStringLiteral("--trails in --size veljata le za sliko (--picture)."));
    } else if (parser_.isSet(view_) || parser_.isSet(fit_)) {
        Refuse(QStringLiteral("--view in --fit veljata le za sliko (--picture)."));
    }
    for (const auto* file : {&request.TrajectoryFile, &request.PictureFile}) {
        if (*file && (*file)->empty()) {
            Refuse(QStringLiteral("Manjka ime izhodne datoteke."));
        }
    }
    if (request.TrajectoryFile && request.PictureFile && *request.TrajectoryFile == *request.PictureFile) {
        Refuse(QStringLiteral("Tabela in slika ne moreta biti ista datoteka."));
    }
    return request;
}

void CommandLine::RefuseExportOptionsAlone() const {
    for (const QCommandLineOption* option : {&steps_, &every_, &trails_, &size_, &view_, &fit_}) {
        if (parser_.isSet(*option)) {
            Refuse(QStringLiteral("--%1 velja le za tek brez okna (--trajectory ali --picture).")
                       .arg(option->names().front()));
        }
    }
}

int64_t CommandLine::PositiveCount(const QCommandLineOption& option) const {
    const QString text = parser_.value(option);
    const auto count = ReadPositiveCount(text);
    if (!count) {
        Refuse(QStringLiteral("Vrednost »%1« za --%2 ni pozitivno celo število.")
                   .arg(text, option.names().front()));
    }
    return *count;
}

ViewState CommandLine::ViewChoices() const {
    ViewState view;
    for (const QString& word : parser_.values(view_).join(QLatin1Char(',')).split(QLatin1Char(','))) {
        const QString choice = word.trimmed();
        if (choice == QLatin1String("trails")) {
            view.Trails = true;
        } else if (choice == QLatin1String("names")) {
            view.Names = true;
        } else if (choice == QLatin1String("com")) {
            view.CentreOfMass = true;
        } else if (choice == QLatin1String("scale")) {
            view.Scale = true;
        } else if (!choice.isEmpty()) {
            Refuse(QStringLiteral("Izbira »%1« za --view ni znana; izbire so trails, names, com in scale.")
                       .arg(choice));
        }
    }
    return view;
}

void CommandLine::AnswerHelp() const {
    std::fputs(qUtf8Printable(parser_.helpText() + QStringLiteral("\n") +
                              HelpOnRunsWithoutWindow.arg(ExportRequest::MaxSide)),
               stdout);
    std::exit(EXIT_SUCCESS);
}

void CommandLine::AnswerVersion() const {
    std::printf("%s %s\n%s", qUtf8Printable(QCoreApplication::applicationName()),
                qUtf8Printable(QCoreApplication::applicationVersion()),
                "Copyright © 2026 razvijalci programa Nebulor\n"
                "Licenca GPLv3+: GNU GPL, različica 3 ali poznejša <https://gnu.org/licenses/gpl.html>.\n"
                "To je prosto programje: smete ga spreminjati in razširjati.\n"
                "NI NOBENEGA JAMSTVA, kolikor to dopušča zakon.\n");
    std::exit(EXIT_SUCCESS);
}

void CommandLine::Refuse(const QString& what) const {
    std::fprintf(stderr, "%s: %s\n%s", qUtf8Printable(QCoreApplication::applicationName()),
                 qUtf8Printable(what), qUtf8Printable(Usage));
    std::exit(EXIT_FAILURE);
}

void CommandLine::RefuseMoreThanOneFile() const {
    if (parser_.positionalArguments().size() > 1) {
        Refuse(QStringLiteral("Odpreti je mogoče le eno datoteko s sceno."));
    }
}

} // namespace nebulor
