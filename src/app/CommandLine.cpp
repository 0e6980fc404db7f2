/*
 * Turns the program's arguments into a CommandLineRequest holding a scene file to open in the
 * window, an ExportRequest for a run without a window, or neither. The constructor registers the
 * program's options plus Qt's own as hidden ones. Read then parses, answers --help or --version,
 * and either hands off to ReadExport, which reads and cross-checks each export option, or refuses
 * the export options on their own. Every refusal goes through Refuse, which prints the message and
 * usage and exits, so code after a Refuse call can assume the check passed.
 */
#include "app/CommandLine.h"

#include "app/FileNameText.h"
#include "app/UserLocale.h"
#include "video/VideoFormat.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace nebulor {

namespace {

// Qt's own options, which QGuiApplication, QApplication and the X11 platform take out of the command line
// once the window system starts. Known here, hidden from --help, so that the line can be checked before.
struct QtOption {
    // Written without dashes, as QCommandLineOption names are.
    const char* name;
    // Such an option gets a value name, so the parser takes the next argument as its value;
    // otherwise, in -platform xcb, the xcb would count as a scene file.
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
const QString Usage = QStringLiteral(
    "Uporaba: nebulor [datoteka]\n"
    "         nebulor --trajectory IZHOD.csv --steps N [--every K] [--layout wide] [--elements] SCENA.nbl\n"
    "         nebulor --quantities IZHOD.csv --steps N [--every K] SCENA.nbl\n"
    "         nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
    "         nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] SCENA.nbl\n"
    "Več pove »nebulor --help«.\n");

// After the options in --help: the runs without a window, what they write, and an example of each.
const QString HelpOnRunsWithoutWindow = QStringLiteral(
    "Tek brez okna (ne potrebuje zaslona):\n"
    "  nebulor --trajectory IZHOD.csv --steps N [--every K] [--layout wide] [--elements] SCENA.nbl\n"
    "  nebulor --quantities IZHOD.csv --steps N [--every K] SCENA.nbl\n"
    "  nebulor --picture IZHOD.png --steps N [--trails] [--size ŠxV] SCENA.nbl\n"
    "  nebulor --picture IZHOD.png --steps N [--size ŠxV] --view IZBIRE [--fit] SCENA.nbl\n"
    "  nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] SCENA.nbl\n"
    "  nebulor --video IZHOD.mp4 --steps N [--every K] [--fps F] [--size ŠxV] --view IZBIRE [--fit] "
    "SCENA.nbl\n"
    "Program prebere sceno kot ukaz Odpri in jo N korakov poganja od začetne postavitve kot\n"
    "gumb Začni, z enakim računom: števila in slike so natanko taki kot v oknu. Več možnosti\n"
    "lahko navedete skupaj; tek je tedaj en sam, tabeli pa imata vrstice istih korakov. Vsaka\n"
    "izhodna datoteka mora biti druga. Sceno, v kateri imajo vsa števila drugo decimalno ločilo\n"
    "kot področne nastavitve (vejico namesto pike ali obratno), program prebere s tem ločilom\n"
    "in to pove; okno take scene ne odpre.\n"
    "\n"
    "--trajectory zapiše tabelo CSV v UTF-8: naslovno vrstico step, body, name, x, y, vx, vy,\n"
    "nato po eno vrstico za vsako telo v koraku 0, v vsakem K-tem koraku (privzeto v vsakem)\n"
    "in v zadnjem koraku. Z --layout wide ima tabela po eno vrstico za korak: step, x1, y1,\n"
    "vx1, vy1, x2 ... za vsa telesa po vrsti, stolpci pa nosijo tudi imena teles, npr.\n"
    "»x1 (Sonce)«; tako jo preglednica nariše brez razvrščanja. Položaji so v slikovnih pikah\n"
    "od središča (y navzgor), hitrosti v slikovnih pikah na 32 korakov, kot v tabeli teles.\n"
    "Števila so zapisana v najkrajši obliki, ki se prebere nazaj v isto vrednost, z decimalnim\n"
    "ločilom področnih nastavitev; kjer je to vejica, polja loči podpičje, števila pa so v\n"
    "narekovajih, da jih preglednica, ki datoteko odpre z dvoklikom, ne razreže pri vejici.\n"
    "\n"
    "Z --elements ima vsaka vrstica tabele še stolpce speed, distance, semi_major_axis,\n"
    "eccentricity, period, measured_period: hitrost telesa, razdaljo do najtežjega telesa,\n"
    "veliko polos, izsrednost in obhodni čas v korakih tira, po katerem bi telo krožilo okoli\n"
    "najtežjega telesa, če bi bili sami, in izmerjeni obhodni čas: število korakov med\n"
    "zadnjima prehodoma skozi smer, v kateri je bilo telo ob začetku. Kjer vrednosti ni\n"
    "(najtežje telo samo, nevezan tir, prvi obhod še ni končan), je polje prazno. Z --layout\n"
    "wide so ti stolpci pri stolpcih vsakega telesa: x1, y1, vx1, vy1, speed1, distance1 ...\n"
    "measured_period1, nato x2 ...\n"
    "\n"
    "--quantities zapiše tabelo CSV količin celega sistema: naslovno vrstico step, time,\n"
    "kinetic, potential, total, relative_change, px, py, angular_momentum, xcm, ycm, vxcm,\n"
    "vycm, nato po eno vrstico v istih korakih kot --trajectory: korak, čas v enotah po 32\n"
    "korakov, kinetično, potencialno in skupno energijo, relativno spremembo skupne energije\n"
    "od začetka, gibalno količino, vrtilno količino okoli težišča ter položaj in hitrost\n"
    "težišča. Enote so enote tabele teles, gravitacijska konstanta je v njih 66,72; števila\n"
    "so zapisana kot v --trajectory, nedoločena vrednost (npr. težišče teles brez mase) je\n"
    "prazno polje. Ta tabela ima že po eno vrstico za korak; --layout velja le za --trajectory.\n"
    "\n"
    "--picture zapiše sliko PNG risalne površine po N korakih, natanko tako, kot jo pokaže okno\n"
    "z risalno površino velikosti --size (privzeto 700x400, stranici od 1 do %1), tudi del pod\n"
    "ploščo z gumbi. Z --trails pokaže še poti teles, vsako v svoji svetli barvi: kjer leži\n"
    "telo, je vsaka slikovna pika taka kot v oknu, drugod so poti.\n"
    "\n"
    "--view in --fit narišeta sliko in video v novem pogledu, kot ga ponuja meni Pogled v oknu:\n"
    "telesa so glajeni krogi s temnim robom, vsaj 3 slikovne pike široki. --view sprejme z\n"
    "vejicami ločen seznam izbir: trails (sled vsakega telesa, debela vsaj 2 slikovni piki),\n"
    "names (vsako telo v svoji temni barvi, z imenom ob njem), com (težišče sistema v središču\n"
    "slike) in scale (merilo v enotah dolžine tabele ter število korakov in čas v kotu).\n"
    "--fit prilagodi povečavo in središče, da so na sliki vsa telesa in, s trails, vse njihove\n"
    "poti, z robom okoli. Brez --fit je povečava 1:1. Tek, ki se ustavi ob bližnjem srečanju,\n"
    "pokaže srečani telesi rdeči in vrstico, ki pove, kateri telesi sta se srečali v katerem\n"
    "koraku. --trails velja le za sliko brez --view in --fit.\n"
    "\n"
    "--video zapiše video gibanja: po eno sličico v koraku 0, v vsakem K-tem koraku in v\n"
    "zadnjem koraku, vsako natanko tako, kot bi jo v tistem koraku zapisal --picture. Brez\n"
    "--every izbere K tako, da video pri F sličicah na sekundo (--fps, privzeto 30, od 1 do\n"
    "%3) traja okoli 10 sekund. Vrsto videa pove končnica imena: .mp4 (H.264, ki ga predvajajo\n"
    "LibreOffice Impress, PowerPoint in brskalniki; stranici morata biti sodi), .webm (VP9) ali\n"
    ".gif (ponavlja se v nedogled, z barvami natanko kot na sliki). Stranici videa merita od 1\n"
    "do %2 slikovnih pik. Sličice nastanejo ob stalnem razmiku v korakih, ne z zajemom\n"
    "zaslona, zato je video na vsakem računalniku enak. Z --view je vsaka sličica narisana v\n"
    "novem pogledu kot pri --picture z istimi izbirami, poti pa rastejo s tekom kot v oknu.\n"
    "Z --fit ima video ves čas isti pogled, brez skakanja povečave: program tek najprej\n"
    "preračuna brez risanja in izbere povečavo in središče, da so v vsaki sličici vsa telesa\n"
    "in, s trails, vse poti do nje; s com to meri v težiščnem sistemu. Napredek zato šteje\n"
    "korake obeh prehodov, Ctrl+C pa tek ustavi v vsakem od njiju.\n"
    "\n"
    "Ob bližnjem srečanju se tek ustavi kot v oknu: vsaka tabela se konča s stanjem po tem\n"
    "koraku, slika pokaže par v rdeči barvi, video se konča s to sliko, ki ostane sekundo,\n"
    "program pove, kateri telesi sta se srečali v katerem koraku, in konča z izhodnim\n"
    "stanjem 0. Ob računski napaki izhodne datoteke pokažejo tek do nje, izhodno stanje\n"
    "pa je 1, kot ob napaki v sceni ali pri pisanju. Če izhodne datoteke ni mogoče dokončati\n"
    "ali tek prekinete (Ctrl+C), ostane stara na njenem mestu taka, kot je bila.\n"
    "\n"
    "Enako ponudi okno v meniju Datoteka → Izvozi: Tabela (CSV)…, Slika (PNG)… in Video….\n"
    "\n"
    "Primeri s scenama, ki ju namesti paket za Debian:\n"
    "  nebulor --trajectory tir.csv --steps 100000 --every 100 \\\n"
    "      /usr/share/nebulor/scenes/obroci.nbl\n"
    "  nebulor --picture orbite.png --steps 100000 --trails --size 1000x800 \\\n"
    "      /usr/share/nebulor/scenes/obroci.nbl\n"
    "  nebulor --video obroci.mp4 --steps 30000 --size 1280x720 \\\n"
    "      /usr/share/nebulor/scenes/obroci.nbl\n"
    "  nebulor --quantities energija.csv --trajectory planeti.csv --elements \\\n"
    "      --steps 20000 --every 100 /usr/share/nebulor/scenes/soncni-sistem.nbl\n"
    "  nebulor --picture prosojnica.png --steps 20000 --size 1920x1080 \\\n"
    "      --view trails,names,scale --fit /usr/share/nebulor/scenes/obroci.nbl\n"
    "  nebulor --video osmica.mp4 --steps 4000 --view trails,names --fit \\\n"
    "      /usr/share/nebulor/scenes/osmica.nbl\n");

// Digits only, from 1 up: the count of steps or of steps between rows.
std::optional<int64_t> ReadPositiveCount(const QString& text) {
    // Characters outside Latin-1 turn into '?' and so fail the checks below.
    const QByteArray digits = text.toLatin1();
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.cbegin(), digits.cend(), value);
    // isEmpty is tested first, so front is never read on an empty array. The digit test refuses a
    // leading sign such as -3 or a leading space. An out-of-range value such as twenty nines sets
    // an error, trailing text such as 12x leaves end short, and 0 fails value < 1.
    if (digits.isEmpty() || !std::isdigit(static_cast<unsigned char>(digits.front())) ||
        error != std::errc() || end != digits.cend() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// WIDTHxHEIGHT, each side from 1 to the largest the picture takes.
std::optional<std::pair<int, int>> ReadSize(const QString& text) {
    // Splits on x, X or the multiplication sign, so 700x400 gives two sides, while 700x400x2 gives
    // three and is refused.
    const QStringList sides = text.split(QRegularExpression(QStringLiteral("[xX×]")));
    if (sides.size() != 2) {
        return std::nullopt;
    }
    const auto width = ReadPositiveCount(sides[0]);
    const auto height = ReadPositiveCount(sides[1]);
    // Both sides are bounded by MaxSide before the narrowing to int, so an eleven-digit side is
    // refused before it is cast.
    if (!width || !height || *width > ExportRequest::MaxSide || *height > ExportRequest::MaxSide) {
        return std::nullopt;
    }
    return std::pair(static_cast<int>(*width), static_cast<int>(*height));
}

// The rows' layout: long or wide.
std::optional<TableLayout> ReadLayout(const QString& text) {
    // Only the exact lowercase words are taken; LONG or " wide" is refused.
    if (text == QStringLiteral("long")) {
        return TableLayout::Long;
    }
    if (text == QStringLiteral("wide")) {
        return TableLayout::Wide;
    }
    return std::nullopt;
}

} // namespace

// Each member option is built here with its names, its help text and, for those that take a value,
// the value name shown in --help.
CommandLine::CommandLine()
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Prikaže pomoč za možnosti ukazne vrstice.")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Prikaže podatke o različici.")),
      trajectory_(QStringLiteral("trajectory"), QStringLiteral("Zapiše tabelo gibanja (CSV) v datoteko."),
                  QStringLiteral("datoteka")),
      quantities_(QStringLiteral("quantities"),
                  QStringLiteral("Zapiše tabelo količin sistema (CSV) v datoteko."),
                  QStringLiteral("datoteka")),
      picture_(QStringLiteral("picture"), QStringLiteral("Zapiše sliko risalne površine (PNG) v datoteko."),
               QStringLiteral("datoteka")),
      steps_(QStringLiteral("steps"), QStringLiteral("Število korakov teka brez okna."), QStringLiteral("N")),
      every_(QStringLiteral("every"),
             QStringLiteral("Vrstice tabel in sličice videa na vsakih K korakov (privzeto vrstice v vsakem, "
                            "sličice za okoli 10 sekund videa)."),
             QStringLiteral("K")),
      elements_(QStringLiteral("elements"), QStringLiteral("Tabeli gibanja doda tir vsakega telesa.")),
      trails_(QStringLiteral("trails"), QStringLiteral("Na sliki pokaže poti teles.")),
      size_(QStringLiteral("size"),
            QStringLiteral(
                "Velikost risalne površine na sliki in v videu v slikovnih pikah (privzeto 700x400)."),
            QStringLiteral("ŠxV")),
      video_(QStringLiteral("video"), QStringLiteral("Zapiše video gibanja (MP4, WebM ali GIF) v datoteko."),
             QStringLiteral("datoteka")),
      fps_(QStringLiteral("fps"), QStringLiteral("Sličice videa na sekundo (privzeto 30)."),
           QStringLiteral("F")),
      layout_(
          QStringLiteral("layout"),
          QStringLiteral("Razporeditev tabele: long, vrstica za vsako telo in korak (privzeto), ali wide, "
                         "vrstica za vsak korak."),
          QStringLiteral("razporeditev")),
      view_(QStringLiteral("view"),
            QStringLiteral("Sliko in video nariše v novem pogledu z izbirami trails, names, com in scale, "
                           "ločenimi z vejicami."),
            QStringLiteral("izbire")),
      fit_(QStringLiteral("fit"),
           QStringLiteral("Povečavo slike in videa v novem pogledu prilagodi, da so na njih vsa telesa in "
                          "njihove poti.")) {
    // Qt's options are written with one dash (-platform), so a single dash starts a long option here too.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The description heads the --help text.
    parser_.setApplicationDescription(
        QStringLiteral("Nebulor: animacija nebesnih teles pod vplivom medsebojne gravitacije."));
    // An option missing from this list would make parse refuse it as unknown.
    for (const QCommandLineOption& option :
         {help_, version_, trajectory_, quantities_, picture_, video_, steps_, every_, layout_, elements_,
          fps_, trails_, size_, view_, fit_}) {
        parser_.addOption(option);
    }
    // The positional argument only shapes the help text; how many files are allowed is checked by
    // RefuseMoreThanOneFile.
    parser_.addPositionalArgument(QStringLiteral("datoteka"),
                                  QStringLiteral("Datoteka s sceno (*.nbl), ki naj se odpre ob zagonu."),
                                  QStringLiteral("[datoteka]"));
    // Registering Qt's options keeps parse from failing on them, and HiddenFromHelp leaves them
    // out of --help; their values are not read here.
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
    // Decoded with the codec of file names, so that a name's text leads back to exactly its bytes: a lossy
    // decoding would make two names alike, and a file could be written in another's place.
    QStringList arguments;
    // argv[0] is kept because QCommandLineParser::parse treats the first entry as the program
    // name.
    for (int i = 0; i < argc; ++i) {
        arguments << FileNameText(argv[i]);
    }
    // An unknown option, or one missing its value, makes parse fail; Refuse then exits with the
    // parser's error text.
    if (!parser_.parse(arguments)) {
        Refuse(parser_.errorText());
    }
    // Help is checked before version, and each exits at once, so the later checks are skipped when
    // either is given.
    if (parser_.isSet(help_)) {
        AnswerHelp();
    }
    if (parser_.isSet(version_)) {
        AnswerVersion();
    }
    // Checked before the split, so both the window and an export run accept at most one scene
    // file.
    RefuseMoreThanOneFile();
    CommandLineRequest request;
    // Any one output option makes this a run without a window; the scene file is then taken by
    // ReadExport instead of below.
    if (parser_.isSet(trajectory_) || parser_.isSet(quantities_) || parser_.isSet(picture_) ||
        parser_.isSet(video_)) {
        request.Export = ReadExport();
        return request;
    }
    // Without an output, options such as --steps are refused rather than ignored.
    RefuseExportOptionsAlone();
    const QStringList files = parser_.positionalArguments();
    // With no file, the request carries neither a scene nor an export.
    if (files.isEmpty()) {
        return request;
    }
    std::error_code unknown;
    const std::filesystem::path file = FileNameBytes(files.front());
    // A relative name is joined to the current directory and normalised, e.g. scenes/../a.nbl from
    // /work becomes /work/a.nbl. If the current directory cannot be read, current_path returns an
    // empty path and the name stays relative.
    request.SceneFile = (file.is_absolute() ? file : std::filesystem::current_path(unknown) / file)
                            .lexically_normal()
                            .string();
    return request;
}

// Reads an export run in a fixed order: the scene, the steps, the locale's decimal separator,
// which options belong to which outputs, then each output's own settings, and finally all output
// names together.
ExportRequest CommandLine::ReadExport() const {
    ExportRequest request;
    const QStringList files = parser_.positionalArguments();
    // The scene and the step count are required; each Refuse exits, so the fields below are set
    // only from valid values.
    if (files.isEmpty()) {
        Refuse(QStringLiteral("Manjka datoteka s sceno."));
    }
    request.SceneFile = FileNameBytes(files.front());
    if (!parser_.isSet(steps_)) {
        Refuse(QStringLiteral("Manjka število korakov (--steps N)."));
    }
    request.Steps = PositiveCount(steps_);
    // The separator comes from the user's locale and is stored in the request for the whole run.
    request.DecimalSeparator = UserDecimalSeparator();
    const bool trajectory = parser_.isSet(trajectory_);
    const bool quantities = parser_.isSet(quantities_);
    const bool picture = parser_.isSet(picture_);
    const bool video = parser_.isSet(video_);
    // Each option that belongs to some outputs is refused when none of them is requested, e.g.
    // --fps with only --picture.
    RefuseWithout(trajectory || quantities || video, {&every_},
                  QStringLiteral("--%1 velja le za tabeli in video (--trajectory, --quantities, --video)."));
    RefuseWithout(trajectory, {&layout_, &elements_},
                  QStringLiteral("--%1 velja le za tabelo gibanja (--trajectory)."));
    RefuseWithout(picture, {&trails_}, QStringLiteral("--%1 velja le za sliko (--picture)."));
    RefuseWithout(video, {&fps_}, QStringLiteral("--%1 velja le za video (--video)."));
    RefuseWithout(picture || video, {&size_, &view_, &fit_},
                  QStringLiteral("--%1 velja le za sliko in video (--picture, --video)."));
    if (parser_.isSet(every_)) {
        request.Every = PositiveCount(every_);
        // One --every sets both the table rows and the video frames; without it, both keep the
        // ExportRequest defaults.
        request.FrameEvery = request.Every;
    }
    if (trajectory) {
        // Output names go through FileNameBytes, back to the bytes they were decoded from in Read.
        request.TrajectoryFile = FileNameBytes(parser_.value(trajectory_));
        request.Elements = parser_.isSet(elements_);
        if (parser_.isSet(layout_)) {
            // Refuse exits, so *layout is read only when the word was long or wide.
            const auto layout = ReadLayout(parser_.value(layout_));
            if (!layout) {
                Refuse(QStringLiteral("Razporeditev »%1« ni long ali wide.").arg(parser_.value(layout_)));
            }
            request.Layout = *layout;
        }
    }
    if (quantities) {
        request.QuantitiesFile = FileNameBytes(parser_.value(quantities_));
    }
    if (picture) {
        request.PictureFile = FileNameBytes(parser_.value(picture_));
        request.Trails = parser_.isSet(trails_);
        // --trails belongs to the plain drawing; with --view or --fit, trails come from --view
        // trails.
        if (request.Trails && (parser_.isSet(view_) || parser_.isSet(fit_))) {
            Refuse(QStringLiteral("--trails velja le za sliko brez --view in --fit; poti v novem pogledu "
                                  "pokaže --view trails."));
        }
    }
    if (parser_.isSet(view_)) {
        // --view applies to a video too; only --trails is tied to --picture.
        request.View = ViewChoices();
    }
    request.Fit = parser_.isSet(fit_);
    // The size is read before ReadVideo, so the video check sees the requested sides rather than
    // the defaults.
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
    if (video) {
        ReadVideo(request);
    }
    // Outputs gives the requested output files with their names. An empty name such as --picture
    // "" is refused first, then every pair is compared, so no two outputs keep the same path text.
    const std::vector<NamedOutput> outputs = Outputs(request);
    for (const NamedOutput& output : outputs) {
        if (output.Path.empty()) {
            Refuse(QStringLiteral("Manjka ime izhodne datoteke."));
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (outputs[i].Path == outputs[j].Path) {
                Refuse(QString::fromStdString(SameFileMessage(outputs[i], outputs[j])));
            }
        }
    }
    return request;
}

// Reads the video name, format and frame rate; ReadExport calls it only after the size is known.
void CommandLine::ReadVideo(ExportRequest& request) const {
    request.VideoFile = FileNameBytes(parser_.value(video_));
    if (request.VideoFile->empty()) {
        return; // refused with the other outputs' names
    }
    // The format comes from the name's ending alone, so a name like out.avi is refused.
    const auto format = VideoFormatOfName(*request.VideoFile);
    if (!format) {
        Refuse(QStringLiteral("Vrsto videa pove končnica imena: .mp4, .webm ali .gif."));
    }
    if (parser_.isSet(fps_)) {
        const int64_t fps = PositiveCount(fps_);
        // Capped at one above the maximum, so a huge value like 99999999999 fits in int yet stays
        // above the limit.
        request.FramesPerSecond =
            static_cast<int>(std::min<int64_t>(fps, VideoSettings::MaxFramesPerSecond + 1));
    }
    // Format, sides and frame rate are checked together; the help ties them, e.g. even sides for
    // .mp4.
    const auto problem =
        VideoSettingsProblem({*format, request.Width, request.Height, request.FramesPerSecond});
    if (problem) {
        Refuse(QString::fromStdString(*problem));
    }
}

// owner is whether any output that takes these options was requested. The first set option among
// them is refused, named by its first name in the %1 of refusal.
void CommandLine::RefuseWithout(bool owner, std::initializer_list<const QCommandLineOption*> options,
                                const QString& refusal) const {
    for (const QCommandLineOption* option : options) {
        if (!owner && parser_.isSet(*option)) {
            Refuse(refusal.arg(option->names().front()));
        }
    }
}

void CommandLine::RefuseExportOptionsAlone() const {
    // This list mirrors the export-only options; one read by ReadExport but left out here would be
    // accepted and ignored in a window run.
    for (const QCommandLineOption* option :
         {&steps_, &every_, &layout_, &elements_, &fps_, &trails_, &size_, &view_, &fit_}) {
        if (parser_.isSet(*option)) {
            Refuse(QStringLiteral("--%1 velja le za tek brez okna (--trajectory, --quantities, --picture ali "
                                  "--video).")
                       .arg(option->names().front()));
        }
    }
}

// Refuses with the raw text and the option's first name, so only counts of at least 1 reach the
// request.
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
    // Repeated --view options are joined before splitting, so --view trails --view names,scale
    // gives three choices. Empty words from doubled or trailing commas are skipped, and spaces
    // around a word are trimmed.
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
    // QString::arg fills the lowest-numbered placeholder first. So %1, %2 and %3 get
    // ExportRequest::MaxSide, VideoSettings::MaxSide and MaxFramesPerSecond, even though %3 comes
    // before %2 in the text.
    std::fputs(qUtf8Printable(parser_.helpText() + QStringLiteral("\n") +
                              HelpOnRunsWithoutWindow.arg(ExportRequest::MaxSide)
                                  .arg(VideoSettings::MaxSide)
                                  .arg(VideoSettings::MaxFramesPerSecond)),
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
    // A byte of an argument that is not UTF-8 shows as any undecodable byte does.
    std::fprintf(stderr, "%s: %s\n%s", qUtf8Printable(QCoreApplication::applicationName()),
                 qUtf8Printable(QString::fromUtf8(FileNameBytes(what))), qUtf8Printable(Usage));
    // Every refusal ends the process with failure status; the callers rely on this call never
    // returning.
    std::exit(EXIT_FAILURE);
}

void CommandLine::RefuseMoreThanOneFile() const {
    // Two scene names are refused rather than the second being ignored.
    if (parser_.positionalArguments().size() > 1) {
        Refuse(QStringLiteral("Odpreti je mogoče le eno datoteko s sceno."));
    }
}

} // namespace nebulor
