/*
 * Builds the fields of the fiscal settings' tabs. The screen's builder creates each box bound to
 * its column; CampoComBotao adds the "..." button, and the certificate, folder and file fields
 * connect that button to a chooser. What is chosen goes through Escreve, which updates the row and
 * then the box. The remaining functions adjust single boxes or place controls in rows and grids.
 */
#include "nfe/CamposParametrosNFE.h"

#include "nfe/uFrmParametrosNFE.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The mark SoDigitos leaves on a box and EhSoDigitos looks for; both must use this same name.
constexpr char kSoDigitos[] = "tulvarSoDigitosNFE";

void Escreve(TFrmParametrosNFE& t, const char* coluna, const QString& valor) {
    // The row is changed first, because the bound control is then refreshed from it.
    t.ParametrosNFE.Define(U(coluna), valor);
    t.Vinculos.Mostra(&t.ParametrosNFE, U(coluna));
}

} // namespace

QWidget* CampoComBotao(TFrmParametrosNFE& t, const char* coluna, int maximo, QToolButton*& botao) {
    // Created without a parent: the layout that receives the widget adopts it. The button goes
    // back through `botao` so that the caller can connect it; for column "geral_pathnfe" it is
    // named "btn_geral_pathnfe".
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    QLineEdit* e = t.Montador().texto(coluna, maximo);
    e->setMinimumWidth(260);
    h->addWidget(e, 1);
    botao = new QToolButton;
    botao->setObjectName(QStringLiteral("btn_") + U(coluna));
    botao->setText(QStringLiteral("..."));
    h->addWidget(botao);
    return w;
}

QWidget* CampoCertificado(TFrmParametrosNFE& t, const char* serie, const char* senha, const char* caminho,
                          TEscolheCertificado escolhe) {
    QToolButton* b = nullptr;
    QWidget* w = CampoComBotao(t, serie, 60, b);
    // The column names are captured as bare pointers, so callers must pass strings that live as
    // long as the screen, such as literals. The password is read from its box at the click, so the
    // box must be on the screen under its column's name by then.
    tulvar::ui::connectGuarded(b, &QToolButton::clicked, &t, [&t, serie, senha, caminho, escolhe] {
        const tulvar::fiscal::RepositorioCertificados repositorio(t.PastaCertificados,
                                                                  t.ParametrosNFE.texto(U(caminho)));
        const QString digitada = t.findChild<QLineEdit*>(U(senha))->text();
        // No value means that the chooser was given up, and the stored serial number stays.
        if (const auto s = escolhe(&t, repositorio.lista(digitada)))
            Escreve(t, serie, *s);
    });
    return w;
}

QWidget* CampoPasta(TFrmParametrosNFE& t, const char* coluna, int maximo, const char* titulo) {
    QToolButton* b = nullptr;
    QWidget* w = CampoComBotao(t, coluna, maximo, b);
    tulvar::ui::connectGuarded(b, &QToolButton::clicked, &t, [&t, coluna, titulo] {
        const QString atual = t.ParametrosNFE.texto(U(coluna)).trimmed();
        const QString pasta = t.EscolhePasta(&t, U(titulo), atual.isEmpty() ? t.PastaPrograma : atual);
        // An empty answer keeps the stored folder. Qt gives paths with "/", which become the
        // platform's own separators before they are stored.
        if (!pasta.isEmpty())
            Escreve(t, coluna, QDir::toNativeSeparators(pasta));
    });
    return w;
}

QWidget* CampoArquivo(TFrmParametrosNFE& t, const char* coluna, int maximo, const char* titulo,
                      const char* filtro, bool f6) {
    QToolButton* b = nullptr;
    QWidget* w = CampoComBotao(t, coluna, maximo, b);
    tulvar::ui::connectGuarded(b, &QToolButton::clicked, &t, [&t, coluna, titulo, filtro] {
        const QString arquivo = t.EscolheArquivo(&t, U(titulo), t.PastaPrograma, U(filtro));
        if (!arquivo.isEmpty())
            Escreve(t, coluna, QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()));
    });
    if (f6) {
        auto* atalho = new QShortcut(QKeySequence(Qt::Key_F6), w);
        // F6 answers only while the focus is inside this field, so several fields can use the key
        // on one screen without a clash.
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        // Going through click() gives the key the same path as the mouse, and a disabled button
        // stays without effect.
        tulvar::ui::connectGuarded(atalho, &QShortcut::activated, b, [b] { b->click(); });
    }
    return w;
}

QComboBox* CampoImpressora(TFrmParametrosNFE& t, const char* coluna) {
    QComboBox* c = t.Montador().lista(coluna, {});
    c->setProperty("tulvarImpressoras", true);
    c->setMinimumWidth(220);
    return c;
}

QLineEdit* Maiusculo(QLineEdit* e) {
    InstalaMaiusculas(e);
    return e;
}

QLineEdit* Mascara(QLineEdit* e, const QString& mascara) {
    // Qt takes the character after the ";" as the blank, so "99/99" becomes "99/99; ". The mask
    // passed in must not bring its own.
    e->setInputMask(mascara + QStringLiteral("; "));
    return e;
}

QLineEdit* SoDigitos(QLineEdit* e) {
    e->setProperty(kSoDigitos, true);
    return e;
}

bool EhSoDigitos(const QWidget* w) {
    // A null widget and a box that was never marked both give false.
    return w && w->property(kSoDigitos).toBool();
}

QWidget* Linha(std::initializer_list<std::pair<const char*, QWidget*>> controles) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (const auto& [rotulo, controle] : controles) {
        if (qobject_cast<QLineEdit*>(controle))
            controle->setMinimumWidth(150);
        h->addWidget(*rotulo ? Rotulado(rotulo, controle) : controle);
    }
    // Takes up the spare width, so the controls stay together on the left.
    h->addStretch(1);
    return w;
}

void Adiciona(QGridLayout* g, const char* rotulo, QWidget* controle, int coluna, int span) {
    if (qobject_cast<QLineEdit*>(controle) || qobject_cast<QComboBox*>(controle))
        controle->setMinimumWidth(260);
    int linha = 0;
    // Stops at the first row whose cell in this column is free. With two controls in column 0 and
    // one in column 1, the next for column 1 goes to row 1. A cell covered by a wider control from
    // another column counts as taken, and when none is free the grid grows by a row.
    while (linha < g->rowCount() && g->itemAtPosition(linha, coluna))
        ++linha;
    g->addWidget(*rotulo ? Rotulado(rotulo, controle) : controle, linha, coluna, 1, span);
}

QString FiltroQt(const QString& filtro) {
    const QStringList partes = filtro.split(u'|');
    QStringList r;
    // Caption and patterns come in pairs; a last part without its pair is ignored, and an empty
    // filter gives an empty text.
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString caption = partes[i];
        const int abre = caption.indexOf(u'(');
        // Patterns already written in the caption are cut so that they do not appear twice: "Texto
        // (*.a;*.b)|*.a;*.b" gives "Texto (*.a *.b)".
        if (abre >= 0)
            caption = caption.left(abre).trimmed();
        r << caption + QStringLiteral(" (") + QString(partes[i + 1]).replace(u';', u' ') + u')';
    }
    return r.join(QStringLiteral(";;"));
}
