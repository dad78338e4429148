/*
 * Turns a skin name into a palette and paints the whole application with it, or puts the original
 * look back. The station's stored row sets the name and switch of the single controller, whose
 * Refresh does the painting; the page functions clear the tab widgets' own style sheets first and
 * then call the same Refresh. The wallpaper loader stands apart from this and touches only its
 * label.
 */
#include "shell/Aparencia.h"

#include "shell/ParametrosEstacao.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>

namespace {

// One skin as "#rrggbb" texts, which PaletaSkin turns into colours; textoBase is the text on base,
// and destaque the background of selected items.
struct Skin {
    const char* nome;
    const char* janela; // window and buttons
    const char* base;   // text boxes and grids
    const char* texto;  // text on the window
    const char* textoBase;
    const char* destaque;
};

// The order here is the order NomesSkins offers, after "NENHUMA". A name is also the key
// PaletaSkin looks up, so renaming a skin leaves stations that stored the old name unpainted.
const Skin kSkins[] = {
    {"Black", "#2b2b2b", "#3a3a3a", "#e6e6e6", "#f0f0f0", "#6a6a6a"},
    {"Blue", "#d6e3f3", "#ffffff", "#0b2545", "#000000", "#3d6fb4"},
    {"Caramel", "#e8d5b5", "#fbf4e8", "#3e2a14", "#000000", "#b5752f"},
    {"Coffee", "#d9c7ae", "#f6efe4", "#3b2616", "#000000", "#6f4e37"},
    {"Darkroom", "#3a3a3a", "#474747", "#dcdcdc", "#eeeeee", "#8a6d3b"},
    {"DarkSide", "#262a30", "#323842", "#d8d8d8", "#eeeeee", "#3f6ea8"},
    {"Foggy", "#e6e8ea", "#fafbfc", "#2f3a45", "#000000", "#8c9aa8"},
    {"GlassOceans", "#cfe3ea", "#f3fafc", "#0f3a4a", "#000000", "#2c7a9b"},
    {"iMaginary", "#f2f2f2", "#ffffff", "#303030", "#000000", "#7a9cc6"},
    {"Lilian", "#efe3f0", "#fdf8fd", "#3f1f47", "#000000", "#9b59b6"},
    {"LiquidSky", "#d6e9f8", "#f7fbff", "#10395e", "#000000", "#3b8fd9"},
    {"LondonLiquidSky", "#dfe6ec", "#f8fafc", "#263645", "#000000", "#4a6d8c"},
    {"McSkin", "#e9e9e9", "#ffffff", "#202020", "#000000", "#8f8f8f"},
    {"MoneyTwins", "#d8e4f0", "#ffffff", "#1c3550", "#000000", "#2f5f8f"},
    {"Office2007Black", "#4c4c4c", "#f2f2f2", "#f5f5f5", "#000000", "#f6c65b"},
    {"Office2007Blue", "#bfdbff", "#ffffff", "#15428b", "#000000", "#ffd98a"},
    {"Office2007Green", "#d5e6cc", "#ffffff", "#274e13", "#000000", "#ffd98a"},
    {"Office2007Pink", "#f5dbe6", "#ffffff", "#6b1d3f", "#000000", "#ffd98a"},
    {"Office2007Silver", "#dfe3e8", "#ffffff", "#2d3440", "#000000", "#ffd98a"},
    {"Pumpkin", "#f5d7a8", "#fff6e8", "#5a2d00", "#000000", "#e67e22"},
    {"Seven", "#dfe9f5", "#ffffff", "#1e395b", "#000000", "#3399ff"},
    {"Sharp", "#e3e3e3", "#ffffff", "#1a1a1a", "#000000", "#4f4f4f"},
    {"Silver", "#e0e0e0", "#fafafa", "#2a2a2a", "#000000", "#8090a0"},
    {"Springtime", "#e5f2d6", "#fbfff6", "#2c4a16", "#000000", "#6aa84f"},
    {"Stardust", "#dcdce4", "#f7f7fb", "#2a2a48", "#000000", "#6c6c9c"},
    {"Summer2008", "#f6efc9", "#fffdf2", "#4a3b00", "#000000", "#e3a21a"},
    {"UserSkin", "#ececec", "#ffffff", "#222222", "#000000", "#5078b4"},
    {"Valentine", "#f8d7dc", "#fff6f7", "#5c1420", "#000000", "#c0392b"},
    {"Xmas2008Blue", "#cfe0f5", "#f7fbff", "#12305a", "#000000", "#c0392b"},
};

// Dynamic property in which a tab widget keeps the style sheet it had before a skin cleared it.
const char* const kEstiloProjetado = "estiloProjetado";

} // namespace

const QStringList& NomesSkins() {
    static const QStringList nomes = [] {
        QStringList l{QStringLiteral("NENHUMA")};
        for (const Skin& s : kSkins)
            l << QString::fromLatin1(s.nome);
        return l;
    }();
    return nomes;
}

bool SemSkin(const QString& skin) {
    return skin.compare(QLatin1String("NENHUMA"), Qt::CaseInsensitive) == 0;
}

// The name must match exactly, capitals included, unlike in SemSkin: "Blue" gives a palette,
// "blue" gives nothing. "NENHUMA" is not in the table and gives nothing too.
std::optional<QPalette> PaletaSkin(const QString& skin) {
    for (const Skin& s : kSkins) {
        if (skin != QLatin1String(s.nome))
            continue;
        const QColor janela(QLatin1String(s.janela)), base(QLatin1String(s.base)),
            texto(QLatin1String(s.texto)), textoBase(QLatin1String(s.textoBase)),
            destaque(QLatin1String(s.destaque));
        // The constructor derives the roles not set below, such as the light and dark edges, from
        // the window colour. A setColor without a group writes all groups, so the Disabled colours
        // have to come last or they would be overwritten.
        QPalette p(janela);
        p.setColor(QPalette::Window, janela);
        p.setColor(QPalette::Button, janela);
        p.setColor(QPalette::WindowText, texto);
        p.setColor(QPalette::ButtonText, texto);
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::AlternateBase, base.darker(106));
        p.setColor(QPalette::Text, textoBase);
        p.setColor(QPalette::Highlight, destaque);
        // Keeps selected text readable: "#ffd98a" has lightness 196 and gets black text, "#3d6fb4"
        // has 120 and gets white.
        p.setColor(QPalette::HighlightedText,
                   destaque.lightness() > 160 ? QColor(Qt::black) : QColor(Qt::white));
        p.setColor(QPalette::ToolTipBase, base);
        p.setColor(QPalette::ToolTipText, textoBase);
        // Moves the disabled text towards the middle from either end: light text on a dark skin is
        // darkened, dark text on a light skin is lightened.
        p.setColor(QPalette::Disabled, QPalette::WindowText,
                   texto.lightness() > 128 ? texto.darker(170) : texto.lighter(250));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(Qt::gray));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(Qt::gray));
        return p;
    }
    return std::nullopt;
}

// Can be called repeatedly, and does nothing until a QApplication exists. A switched-on skin with
// an unknown name is treated like no skin.
void TSkinController::Refresh() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The original look is recorded once, before the first skin goes on; recording it again later
    // would save the skin's own style and palette as the original.
    if (!guardado_) {
        guardado_ = true;
        estiloOriginal_ = app->style()->name();
        paletaOriginal_ = app->palette();
    }
    const auto paleta = UseSkins ? PaletaSkin(SkinName) : std::nullopt;
    if (paleta) {
        // Setting a style makes Qt polish every widget again, so changing from one skin to another
        // replaces only the palette.
        if (app->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app->setPalette(*paleta);
        pintando_ = true;
    } else if (pintando_) {
        app->setStyle(QStyleFactory::create(estiloOriginal_));
        app->setPalette(paletaOriginal_);
        pintando_ = false;
    }
}

TSkinController& SkinController() {
    static TSkinController c;
    return c;
}

void AplicaAparenciaPaginas(QWidget* janela, const QString& skin) {
    if (!janela)
        return;
    if (!SemSkin(skin)) {
        for (QTabWidget* t : janela->findChildren<QTabWidget*>()) {
            // Stored only the first time: on a second call the sheet is already cleared, and the
            // record would be overwritten with an empty text.
            if (!t->property(kEstiloProjetado).isValid())
                t->setProperty(kEstiloProjetado, t->styleSheet());
            t->setStyleSheet(QString());
            t->setDocumentMode(false);
        }
    }
    SkinController().Refresh();
}

// Without a main window, with its data set closed or with an empty skin field, the name falls back
// to "NENHUMA", so the tab widgets are left alone.
void AplicaAparenciaPaginas(QWidget* janela) {
    const QString skin = FrmMenu && FrmMenu->Aparencia.isOpen()
                             ? FrmMenu->Aparencia.text(QStringLiteral("skin"))
                             : QStringLiteral("NENHUMA");
    AplicaAparenciaPaginas(janela, skin.isEmpty() ? QStringLiteral("NENHUMA") : skin);
}

void AplicaAparenciaEstacao(tulvar::db::Connection& conexao, TParametros& aparencia, const QString& estacao) {
    aparencia.setSQL(QStringLiteral("select *from aparencia where estacao =:nES"),
                     {{QStringLiteral("nES"), estacao}});
    aparencia.setReabreAoFechar(true);
    aparencia.open(conexao);
    // A code of 0 or null is taken to mean that the station has no row. After the insert the set
    // is reopened, so that the fields read below and by the main window come from the new row.
    if (aparencia.integer(QStringLiteral("codigo")).value_or(0) == 0) {
        conexao.exec(
            QStringLiteral("INSERT INTO aparencia (skin, estacao, ativo) VALUES ('NENHUMA', :pEst, 'N')"),
            {{QStringLiteral("pEst"), NumeroEstacao(estacao)}});
        aparencia.reopen();
    }
    TSkinController& c = SkinController();
    // Only "S", with blanks around it ignored, switches skins on. Switching off leaves SkinName as
    // it was, which has no effect because Refresh looks at UseSkins first.
    if (aparencia.text(QStringLiteral("ativo")).trimmed() == QLatin1String("S")) {
        c.SkinName = aparencia.text(QStringLiteral("skin"));
        c.UseSkins = true;
    } else {
        c.UseSkins = false;
    }
    c.Refresh();
}

TLinhaParametros& LinhaAparencia() {
    static TLinhaParametros l(QStringLiteral("aparencia"));
    return l;
}

bool CarregaPlanoFundo(QLabel* planoFundo, const QString& caminho) {
    if (!planoFundo || caminho.trimmed().isEmpty() || !QFileInfo(caminho.trimmed()).isFile())
        return false;
    // Loaded into a local pixmap first, so a file that is not a readable picture leaves the
    // label's present wallpaper in place.
    QPixmap figura;
    if (!figura.load(caminho.trimmed()))
        return false;
    planoFundo->setPixmap(figura);
    planoFundo->setAlignment(Qt::AlignCenter);
    return true;
}
