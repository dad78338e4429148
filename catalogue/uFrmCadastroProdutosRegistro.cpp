// The product register's record page, built from a table of its controls: where each stands,
// its caption, the column it edits and how. The few controls a table row cannot say (the lookup
// buttons, the lists' fixed items, the handlers) are set up after it.
#include "catalogue/CamposRegistroProduto.h"
#include "catalogue/ControlesPagina.h"
#include "catalogue/LigacaoProduto.h"
#include "catalogue/PesquisasCadastroProduto.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <array>
#include <functional>

using namespace tulvar;

namespace {

using namespace camposproduto;

// A memo in capitals, cut to its column's width.
void maiusculas(QPlainTextEdit* m, int largura) {
    // Corrects the text after each change. With a width of 5, "abcdefg" becomes "ABCDE" and a
    // cursor at 7 goes to 5. A width of 0 would empty the memo at each change, so a Memo row of
    // the table needs its tamanho.
    tulvar::ui::connectGuarded(m, &QPlainTextEdit::textChanged, m, [m, largura] {
        const QString t = m->toPlainText();
        // Capitals come before the cut because they can lengthen the text: "ß" becomes "SS".
        const QString u = t.toUpper().left(largura);
        if (u == t)
            return;
        // setPlainText would raise textChanged again and re-enter this handler. It also sends the
        // cursor back to the start, so the position is read before it and restored after.
        QSignalBlocker b(m);
        const int pos = m->textCursor().position();
        m->setPlainText(u);
        QTextCursor c = m->textCursor();
        c.setPosition(qMin(pos, int(u.size())));
        m->setTextCursor(c);
    });
}

} // namespace

// Builds the page from the outside in: the top line, the tabs with their grids, the controls from
// the table, and then what needs those controls to exist. Every control is created here once, and
// its binding is added to ligacoes_, which valoresParaGravar walks at each save.
void TFrmCadastroProdutos::montaRegistro() {
    // The cast is not checked at run time, so the page must already have a QVBoxLayout. The new
    // line goes in at index 1 and the tabs at index 2, below the item at index 0.
    auto* lc = static_cast<QVBoxLayout*>(PaginaCadastro->layout());
    auto* linha = new QHBoxLayout;
    cod_automatico = new QCheckBox(QStringLiteral("Gerar Código Automaticamente"));
    cod_automatico->setObjectName(QStringLiteral("cod_automatico"));
    cod_automatico->setChecked(true);
    Pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    Pesquisar->setToolTip(QStringLiteral("Pesquisar Clientes"));
    // A click on the button leaves the focus in the field being edited, and the Tab key passes
    // over it.
    Pesquisar->setFocusPolicy(Qt::NoFocus);
    tulvar::ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, &TFrmCadastroProdutos::PesquisarClick);
    linha->addWidget(cod_automatico);
    linha->addStretch(1);
    linha->addWidget(Pesquisar);
    lc->insertLayout(1, linha);

    cxPageControl2 = new QTabWidget;
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));
    lc->insertWidget(2, cxPageControl2, 10);
    // Creates a tab, stores its widget in the member passed by reference and returns its grid. The
    // two calls that ignore the result are for pages on which the table places no control.
    const auto pagina = [this](QWidget*& p, const char* nome, const QString& titulo) {
        p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        cxPageControl2->addTab(p, titulo);
        auto* g = new QGridLayout(p);
        g->setVerticalSpacing(1);
        return g;
    };
    // Indexed by a table row's onde. Entries start as null, so each place the table uses must get
    // its grid before the loop below, which uses the pointer without a test.
    std::array<QGridLayout*, NOnde> grades{};
    grades[Geral] = pagina(cxTabSheet5, "cxTabSheet5", QStringLiteral("Geral"));
    grades[Complementos] = pagina(PaginaComplemento, "PaginaComplemento", QStringLiteral("Complementos"));
    grades[Fiscal] = pagina(cxTabSheet6, "cxTabSheet6", QStringLiteral("Fiscal"));
    pagina(PaginaTabelaPreco, "PaginaTabelaPreco", QStringLiteral("Tabela de Preços"));
    pagina(PaginaKit, "PaginaKit", QStringLiteral("Produtos Kit"));
    // The two boxes have no parent yet; the table's Quadro rows place them in a grid, which gives
    // them one. Their own grids are ready beforehand, so the order of the rows does not matter.
    ProdutoFarmaceutico = new QGroupBox(QStringLiteral("Produto Farmacêutico"));
    ProdutoFarmaceutico->setObjectName(QStringLiteral("ProdutoFarmaceutico"));
    grades[Farmacia] = new QGridLayout(ProdutoFarmaceutico);
    auto* promocao = new QGroupBox(QStringLiteral("Promoção"));
    grades[Promocao] = new QGridLayout(promocao);

    // One row of the table: the control made, placed under its caption and bound to its column.
    const auto montaCampo = [this](const CampoRegistro& c, QGridLayout* g, QWidget* quadro) {
        using T = Ligacao::Tipo;
        const QString nome = QString::fromLatin1(c.nome);
        // Null and empty differ here: poe makes no label for a null caption, but an empty one
        // still gets a label.
        const QString legenda = (c.marcas & SemRotulo) ? QString() : QString::fromUtf8(c.legenda);
        // Each table row takes two grid rows, caption above control: row 3 puts the caption in
        // grid row 6 and the control in 7. Without a caption the control still goes in the lower
        // one, level with its neighbours.
        const auto poe = [&](QWidget* w, const QString& rotulo) {
            if (!rotulo.isNull())
                g->addWidget(Rotulo(rotulo, w), c.linha * 2, c.coluna, 1, c.span);
            g->addWidget(w, c.linha * 2 + 1, c.coluna, 1, c.span);
        };
        // The table's colunaDados wins over the column the caller proposes. The binding is
        // returned so that the caller can complete it, as the number and option cases do.
        const auto liga = [&](const QString& coluna, QWidget* w, T tipo) {
            auto* l = new Ligacao;
            l->coluna = c.colunaDados ? QString::fromLatin1(c.colunaDados) : coluna;
            l->w = w;
            l->tipo = tipo;
            ligacoes_.append(l);
            return l;
        };
        // A control in a frame of its own, captioned with the label, takes two rows.
        const auto emQuadro = [&](QWidget* w) {
            auto* box = new QGroupBox(QString::fromUtf8(c.legenda));
            (new QVBoxLayout(box))->addWidget(w);
            // The frame's title serves as the caption, so the box covers both grid rows of the
            // pair.
            g->addWidget(box, c.linha * 2, c.coluna, 2, c.span);
        };
        QWidget* w = nullptr;
        // Each case makes its control, places it, binds it and leaves it in w for the common
        // settings after the switch.
        switch (c.tipo) {
        case Tipo::Texto:
        case Tipo::Numero:
        case Tipo::Data: {
            auto* e = new QLineEdit;
            e->setObjectName(nome);
            if (c.tamanho > 0)
                e->setMaxLength(c.tamanho);
            if (c.maiusculas)
                InstalaMaiusculas(e);
            if (c.marcas & Centro)
                e->setAlignment(Qt::AlignCenter);
            if (c.marcas & SoNumeros)
                InstalaSomenteNumeros(e);
            T tipo = T::Texto;
            if (c.tipo == Tipo::Numero) {
                // Set after the Centro mark, so a number is aligned to the right even when the row
                // asks for the centre.
                e->setAlignment(Qt::AlignRight);
                InstalaFiltroDecimal(e);
                tipo = T::Numero;
            } else if (c.tipo == Tipo::Data) {
                // In this mask a 0 allows a digit without requiring it, and the part after the
                // semicolon makes the blank a space. An empty date therefore reads as "//", not as
                // an empty string. The mask also takes the place of the maximum length set above.
                e->setInputMask(QStringLiteral("00/00/0000; "));
                tipo = T::Data;
            }
            if (c.marcas & EmQuadro)
                emQuadro(e);
            else
                poe(e, legenda);
            // Text fields and check boxes bind to the control's name in lower case; the other
            // kinds pass the name as it is written, unless colunaDados is given.
            liga(nome.toLower(), e, tipo)->variavel = c.tipo == Tipo::Numero;
            w = e;
            break;
        }
        case Tipo::Marca: {
            auto* b = new QCheckBox(QString::fromUtf8(c.legenda));
            b->setObjectName(nome);
            // The check box carries its own caption, so no label is made.
            poe(b, QString());
            // The row's guarda chooses how the mark is stored; whatever is neither SimNao nor Kit
            // is a boolean.
            liga(nome.toLower(), b,
                 c.guarda == Guarda::SimNao ? T::SimNao
                 : c.guarda == Guarda::Kit  ? T::Kit
                                            : T::Booleano);
            w = b;
            break;
        }
        case Tipo::Lista:
        case Tipo::SimNao: {
            auto* cb = new QComboBox;
            cb->setObjectName(nome);
            poe(cb, legenda);
            // Only the yes/no list gets its items here, with S and N as their data. A Lista starts
            // empty and is filled elsewhere, as classifica_origem is below.
            if (c.tipo == Tipo::SimNao) {
                liga(nome, cb, T::ListaSimNao);
                cb->addItem(QStringLiteral("Sim"), QStringLiteral("S"));
                cb->addItem(QStringLiteral("Não"), QStringLiteral("N"));
            } else {
                liga(nome, cb, T::Lista);
            }
            if (c.marcas & Estreito)
                cb->setMaximumWidth(90);
            w = cb;
            break;
        }
        case Tipo::Opcoes: {
            auto* box = new QGroupBox(legenda);
            box->setObjectName(nome);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(4, 0, 4, 0);
            Ligacao* lg = liga(nome, box, T::Radio);
            // In this case tamanho is not a length: 1 chooses the pair stored as "1" and "2", and
            // any other value the Sim and Não pair stored as "S" and "N".
            const QList<QPair<QString, QString>> itens =
                c.tamanho == 1
                    ? QList<QPair<QString, QString>>{{QStringLiteral("Antimicrobiano"), QStringLiteral("1")},
                                                     {QStringLiteral("Sujeito Controle Especial"),
                                                      QStringLiteral("2")}}
                    : QList<QPair<QString, QString>>{{QStringLiteral("Sim"), QStringLiteral("S")},
                                                     {QStringLiteral("Não"), QStringLiteral("N")}};
            for (int i = 0; i < itens.size(); ++i) {
                auto* r = new QRadioButton(itens[i].first);
                // The buttons are named after the box with their position added, 0 and 1. Sharing
                // the box as parent is what makes them exclude each other.
                r->setObjectName(nome + QString::number(i));
                h->addWidget(r);
                lg->radios.append({r, itens[i].second});
            }
            poe(box, QString());
            w = box;
            break;
        }
        case Tipo::Inteiro: {
            auto* s = new QSpinBox;
            s->setObjectName(nome);
            // A spin box stops at 99 by default, and a larger stored value would be cut to that
            // without this range.
            s->setRange(0, 32767);
            poe(s, legenda);
            liga(nome, s, T::Spin);
            w = s;
            break;
        }
        case Tipo::Memo: {
            auto* m = new QPlainTextEdit;
            m->setObjectName(nome);
            if (c.marcas & EmQuadro)
                emQuadro(m);
            maiusculas(m, c.tamanho);
            if (!(c.marcas & EmQuadro))
                poe(m, legenda);
            liga(nome, m, T::Memo);
            w = m;
            break;
        }
        case Tipo::Quadro:
            // The frame was made before the loop and has no column of its own, so it is only
            // placed, and the return skips the settings below, where w would still be null.
            g->addWidget(quadro, c.linha * 2, c.coluna, 2, c.span);
            return;
        }
        if (c.marcas & Desligado)
            w->setEnabled(false);
        if (c.dica)
            w->setToolTip(QString::fromUtf8(c.dica));
    };

    // Rows are built in table order. A Quadro row named ProdutoFarmaceutico gets that box, and a
    // Quadro row with any other name gets the promotion box.
    for (const CampoRegistro& c : CamposRegistro())
        montaCampo(c, grades[c.onde],
                   c.tipo != Tipo::Quadro ? nullptr
                                          : (c.nome == QLatin1String("ProdutoFarmaceutico")
                                                 ? static_cast<QWidget*>(ProdutoFarmaceutico)
                                                 : promocao));
    ProdutoFarmaceutico->setVisible(false);
    // The stretched grid row takes the spare height and keeps the fields together at the top. With
    // two grid rows to a table row, 16 is where table row 8 begins, 20 where row 10 does and 2
    // where row 1 does, so a field added there would be stretched too.
    grades[Geral]->setRowStretch(16, 1);
    grades[Promocao]->setRowStretch(2, 1);
    grades[Complementos]->setRowStretch(20, 1);
    grades[Fiscal]->setRowStretch(20, 1);
    // The whole text is also the item's data, not just its digit. The order matters as well:
    // incluirClick chooses index 0, "0 - Nacional", for a new product.
    for (const char* o : {"0 - Nacional", "1 - Estrangeira - Importação Direta",
                          "2 - Estrangeira - Adquirida no Mercado Interno"})
        lista(QStringLiteral("classifica_origem"))->addItem(QString::fromUtf8(o), QString::fromUtf8(o));
    Pesquisas->liga();
    // Connected after the tabs exist, because adding the first tab already raises currentChanged,
    // and the handler would then run on a page half built.
    tulvar::ui::connectGuarded(cxPageControl2, &QTabWidget::currentChanged, this,
                               [this] { cxPageControl2Change(); });

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Added to the form's own layout, not to the page's, so it stays in view whichever page is
    // shown. The cast needs that layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(StatusBar1);
}
