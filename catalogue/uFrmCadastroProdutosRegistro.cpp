// The product register's record page, built from a table of its controls: where each stands,
// its caption, the column it edits and how. The few controls a table row cannot say (the lookup
// buttons, the lists' fixed items, the handlers) are set up after it.
#include "catalogue/ControlesPagina.h"
#include "catalogue/LigacaoProduto.h"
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

// Where a control stands: the record's inner pages and the frames inside them.
enum Onde { Geral, Farmacia, Complementos, Promocao, Fiscal, NOnde };

enum class Tipo {
    Texto,   // a line edit bound to a text column
    Numero,  // a decimal, right-aligned, shown with the column's decimals
    Data,    // a masked date
    Marca,   // a check box captioned with the label (bound as `liga` says)
    Lista,   // a drop-down filled from a lookup
    SimNao,  // a drop-down of Sim and Não
    Opcoes,  // a frame of radio buttons: Sim and Não, or (`tamanho` 1) the therapeutic classes
    Inteiro, // a spin box
    Memo,    // a multi-line text in capitals, cut to `tamanho`
    Quadro,  // a frame (named by `nome`) placed here, with its controls already in it
};

// How a check box stores its tick: true/false, "S"/"N", or the kit type "K"/"P".
enum class Guarda { Booleano, SimNao, Kit };

enum Marcas : unsigned {
    Nenhuma = 0,
    Desligado = 1,  // shown, never edited
    SoNumeros = 2,  // digits only
    Centro = 4,     // centred
    Estreito = 8,   // the unit list: narrow
    EmQuadro = 16,  // in a frame captioned with the label, two rows high
    SemRotulo = 32, // no caption
};

struct CampoRegistro {
    Tipo tipo;
    Onde onde;
    int linha, coluna, span;
    const char* nome;    // the objectName; the column too, lower-cased, unless `colunaDados`
    const char* legenda; // UTF-8
    int tamanho = 0;
    bool maiusculas = false;
    unsigned marcas = Nenhuma;
    Guarda guarda = Guarda::Booleano; // for Marca: how the tick is stored
    const char* colunaDados = nullptr;
    const char* dica = nullptr;
};

// The record's controls in the order they are made (the order the focus follows).
const CampoRegistro kCampos[] = {
    // Geral.
    {Tipo::Texto, Geral, 0, 0, 1, "codigo", "", 19, false, SoNumeros | Centro | SemRotulo},
    {Tipo::Texto, Geral, 0, 1, 3, "nome", "Nome *", 100, true},
    {Tipo::Lista, Geral, 0, 4, 1, "UN", "UN", 0, false, Estreito, Guarda::Booleano, "un"},
    {Tipo::Numero, Geral, 1, 0, 1, "custo", "Custo"},
    {Tipo::Numero, Geral, 1, 1, 1, "ml", "% ML"},
    {Tipo::Numero, Geral, 1, 2, 1, "preco_sugerido", "Preço Sugerido", 0, false, Desligado},
    {Tipo::Numero, Geral, 1, 3, 1, "preco_vista", "Preço Vista"},
    {Tipo::Numero, Geral, 1, 4, 1, "juros", "Juros"},
    {Tipo::Numero, Geral, 2, 0, 1, "preco_prazo", "Preço Prazo"},
    {Tipo::Numero, Geral, 2, 1, 1, "preco_gelado", "Preço Gelado"},
    {Tipo::Marca, Geral, 2, 2, 1, "ativo", "ATIVO", 0, false, Nenhuma, Guarda::Booleano},
    {Tipo::Data, Geral, 2, 3, 1, "ultima_entrada", "Última Entrada", 0, false, Desligado},
    {Tipo::Data, Geral, 2, 4, 1, "ultima_saida", "Última Saída", 0, false, Desligado},
    {Tipo::Texto, Geral, 3, 0, 1, "codigo_fornecedor", "Código", 9, false, SoNumeros},
    {Tipo::Texto, Geral, 3, 1, 2, "nome_fornecedor", "Fornecedor", 45, false, Desligado},
    {Tipo::Lista, Geral, 3, 3, 1, "grupo", "Grupo", 0, false, Nenhuma, Guarda::Booleano, "codigo_grupo"},
    {Tipo::Lista, Geral, 3, 4, 1, "subgrupo", "Sub - Grupo", 0, false, Nenhuma, Guarda::Booleano,
     "codigo_subgrupo"},
    {Tipo::Numero, Geral, 4, 0, 1, "estoque", "Estoque Total", 0, false, EmQuadro},
    {Tipo::Numero, Geral, 4, 1, 1, "ponto_pedido", "Ponto Pedido", 0, false, Nenhuma, Guarda::Booleano,
     nullptr, "Ponto Pedido ou Estoque Mínimo"},
    {Tipo::SimNao, Geral, 4, 2, 1, "retirar_estoque", "Retirar do Deposito?"},
    {Tipo::SimNao, Geral, 4, 3, 1, "controlar_grade", "Controlar Grade?"},
    {Tipo::SimNao, Geral, 4, 4, 1, "controlar_lote", "Controlar Lote?"},
    {Tipo::Marca, Geral, 5, 1, 2, "usa_tabela_preco", "Usar Tabela de Preços de Produtos?", 0, false, Nenhuma,
     Guarda::SimNao},
    {Tipo::Marca, Geral, 5, 3, 1, "balanca", "Exportar Para Balança?", 0, false, Nenhuma, Guarda::SimNao},
    {Tipo::Marca, Geral, 5, 4, 1, "tipo", "Kit de produtos?", 0, false, Nenhuma, Guarda::Kit},
    {Tipo::Data, Geral, 6, 1, 1, "data_vencimento", "Data de Válidade"},
    // The pharmacy frame.
    {Tipo::Opcoes, Farmacia, 0, 0, 1, "medicamento_generico", "Medicamento Genérico ?"},
    {Tipo::Opcoes, Farmacia, 0, 1, 1, "controlado", "Controlado?"},
    {Tipo::Opcoes, Farmacia, 0, 2, 1, "insumo", "Insumo?"},
    {Tipo::Opcoes, Farmacia, 0, 3, 1, "classe_terapeutica", "Classe Terapêutica", 1},
    {Tipo::Opcoes, Farmacia, 1, 0, 1, "fp", "Farmacia Popular ?"},
    {Tipo::Numero, Farmacia, 1, 1, 1, "preco_farmaciapopular", "Preço Fracionado ", 0, false, Desligado},
    {Tipo::Numero, Farmacia, 1, 2, 1, "qtd_fracionada", "Qtd Comprimidos", 0, false, Desligado},
    {Tipo::Texto, Farmacia, 1, 3, 1, "nrm", "Nº Reg. Medicamento", 17},
    {Tipo::Texto, Farmacia, 2, 0, 2, "apresentacao", "Apresentação", 45, true},
    {Tipo::Texto, Farmacia, 2, 2, 1, "codigo_abc", "Código ABC", 9, true},
    {Tipo::Quadro, Geral, 7, 0, 6, "ProdutoFarmaceutico", "Produto Farmacêutico"},
    // Complementos.
    {Tipo::Texto, Complementos, 0, 0, 1, "referencia1", "Referência 1", 25, true},
    {Tipo::Texto, Complementos, 0, 1, 1, "referencia2", "Referência 2", 25, true},
    {Tipo::Texto, Complementos, 0, 2, 1, "referencia3", "Referência 3", 25, true},
    {Tipo::Texto, Complementos, 0, 3, 1, "referencia4", "Referência 4", 25, true},
    {Tipo::Texto, Complementos, 1, 0, 1, "codigo_fabricante", "Código Fabricante", 25, true},
    {Tipo::Lista, Complementos, 1, 1, 1, "CODIGO_MARCA", "Marca", 0, false, Nenhuma, Guarda::Booleano,
     "codigo_marca"},
    {Tipo::Lista, Complementos, 1, 2, 1, "codigo_departamento", "Departamento"},
    {Tipo::Inteiro, Complementos, 1, 3, 1, "validade", "Validade"},
    {Tipo::Memo, Complementos, 4, 0, 2, "receita", "Ingredientes", 250, true, EmQuadro, Guarda::Booleano,
     nullptr, "Digite a receita do produto!"},
    {Tipo::Texto, Complementos, 2, 0, 2, "localizacao", "Localização do Produto", 50, true},
    {Tipo::Data, Promocao, 0, 0, 1, "DATA_INICIO_PROMOCAO", "Data Inicio"},
    {Tipo::Data, Promocao, 0, 1, 1, "DATA_FIM_PROMOCAO", "Data Fim"},
    {Tipo::Numero, Promocao, 0, 2, 1, "preco_promocao", "Preço Promoção"},
    {Tipo::Quadro, Complementos, 4, 2, 2, "Promocao", "Promoção"},
    {Tipo::Marca, Complementos, 2, 2, 1, "vasilhame", "Vasilhame ?", 0, false, Nenhuma, Guarda::Booleano},
    {Tipo::Lista, Complementos, 2, 3, 1, "codigo_vasilhame", "", 0, false, Desligado | SemRotulo},
    {Tipo::Marca, Complementos, 3, 2, 1, "rateio_desconto", "Ratear desconto?", 0, false, Nenhuma,
     Guarda::Booleano},
    {Tipo::Marca, Complementos, 3, 3, 1, "nova_chamada", "Gerar Nova Chamada", 0, false, Nenhuma,
     Guarda::Booleano},
    // Fiscal.
    {Tipo::Texto, Fiscal, 0, 0, 1, "aliquota", "Aliquota", 2, true},
    {Tipo::Lista, Fiscal, 0, 1, 2, "classifica_origem", "Origem "},
    {Tipo::Texto, Fiscal, 0, 3, 1, "NCM", "NCM ", 8},
    {Tipo::Texto, Fiscal, 1, 0, 1, "CEST", "CEST", 10},
    {Tipo::Texto, Fiscal, 1, 1, 1, "codigo_perfil_fiscal", "Perfil Fiscal NFe", 9, false, SoNumeros},
    {Tipo::Texto, Fiscal, 1, 2, 1, "codigo_perfil_fiscal_sat", "Perfil Fiscal(SAT-NFCe)", 9, false,
     SoNumeros},
    {Tipo::Texto, Fiscal, 1, 3, 1, "GETIN", "Código GETIN", 13, false, Nenhuma, Guarda::Booleano,
     "codigo_ean"},
    {Tipo::Marca, Fiscal, 2, 0, 1, "produto_especifico", "Produto Específico?", 0, false, Nenhuma,
     Guarda::SimNao},
    {Tipo::Texto, Fiscal, 2, 1, 1, "codigo_anp", "Código ANP", 9, false, SoNumeros},
    {Tipo::Texto, Fiscal, 2, 2, 2, "desc_anp", "", 100, false, SemRotulo},
    {Tipo::Lista, Fiscal, 3, 0, 1, "genero", "Genero"},
    {Tipo::Memo, Fiscal, 4, 0, 4, "infadicionais", "Informações Adicionais", 500, true},
};

// A memo in capitals, cut to its column's width.
void maiusculas(QPlainTextEdit* m, int largura) {
    tulvar::ui::connectGuarded(m, &QPlainTextEdit::textChanged, m, [m, largura] {
        const QString t = m->toPlainText();
        const QString u = t.toUpper().left(largura);
        if (u == t)
            return;
        QSignalBlocker b(m);
        const int pos = m->textCursor().position();
        m->setPlainText(u);
        QTextCursor c = m->textCursor();
        c.setPosition(qMin(pos, int(u.size())));
        m->setTextCursor(c);
    });
}

} // namespace

void TFrmCadastroProdutos::montaRegistro() {
    auto* lc = static_cast<QVBoxLayout*>(PaginaCadastro->layout());
    auto* linha = new QHBoxLayout;
    cod_automatico = new QCheckBox(QStringLiteral("Gerar Código Automaticamente"));
    cod_automatico->setObjectName(QStringLiteral("cod_automatico"));
    cod_automatico->setChecked(true);
    Pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    Pesquisar->setToolTip(QStringLiteral("Pesquisar Clientes"));
    Pesquisar->setFocusPolicy(Qt::NoFocus);
    tulvar::ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, &TFrmCadastroProdutos::PesquisarClick);
    linha->addWidget(cod_automatico);
    linha->addStretch(1);
    linha->addWidget(Pesquisar);
    lc->insertLayout(1, linha);

    cxPageControl2 = new QTabWidget;
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));
    lc->insertWidget(2, cxPageControl2, 10);
    const auto pagina = [this](QWidget*& p, const char* nome, const QString& titulo) {
        p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        cxPageControl2->addTab(p, titulo);
        auto* g = new QGridLayout(p);
        g->setVerticalSpacing(1);
        return g;
    };
    std::array<QGridLayout*, NOnde> grades{};
    grades[Geral] = pagina(cxTabSheet5, "cxTabSheet5", QStringLiteral("Geral"));
    grades[Complementos] = pagina(PaginaComplemento, "PaginaComplemento", QStringLiteral("Complementos"));
    grades[Fiscal] = pagina(cxTabSheet6, "cxTabSheet6", QStringLiteral("Fiscal"));
    pagina(PaginaTabelaPreco, "PaginaTabelaPreco", QStringLiteral("Tabela de Preços"));
    pagina(PaginaKit, "PaginaKit", QStringLiteral("Produtos Kit"));
    ProdutoFarmaceutico = new QGroupBox(QStringLiteral("Produto Farmacêutico"));
    ProdutoFarmaceutico->setObjectName(QStringLiteral("ProdutoFarmaceutico"));
    grades[Farmacia] = new QGridLayout(ProdutoFarmaceutico);
    auto* promocao = new QGroupBox(QStringLiteral("Promoção"));
    grades[Promocao] = new QGridLayout(promocao);

    // One row of the table: the control made, placed under its caption and bound to its column.
    const auto montaCampo = [this](const CampoRegistro& c, QGridLayout* g, QWidget* quadro) {
        using T = Ligacao::Tipo;
        const QString nome = QString::fromLatin1(c.nome);
        const QString legenda = (c.marcas & SemRotulo) ? QString() : QString::fromUtf8(c.legenda);
        const auto poe = [&](QWidget* w, const QString& rotulo) {
            if (!rotulo.isNull())
                g->addWidget(Rotulo(rotulo, w), c.linha * 2, c.coluna, 1, c.span);
            g->addWidget(w, c.linha * 2 + 1, c.coluna, 1, c.span);
        };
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
            g->addWidget(box, c.linha * 2, c.coluna, 2, c.span);
        };
        QWidget* w = nullptr;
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
                e->setAlignment(Qt::AlignRight);
                InstalaFiltroDecimal(e);
                tipo = T::Numero;
            } else if (c.tipo == Tipo::Data) {
                e->setInputMask(QStringLiteral("00/00/0000; "));
                tipo = T::Data;
            }
            if (c.marcas & EmQuadro)
                emQuadro(e);
            else
                poe(e, legenda);
            liga(nome.toLower(), e, tipo)->variavel = c.tipo == Tipo::Numero;
            w = e;
            break;
        }
        case Tipo::Marca: {
            auto* b = new QCheckBox(QString::fromUtf8(c.legenda));
            b->setObjectName(nome);
            poe(b, QString());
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
            const QList<QPair<QString, QString>> itens =
                c.tamanho == 1
                    ? QList<QPair<QString, QString>>{{QStringLiteral("Antimicrobiano"), QStringLiteral("1")},
                                                     {QStringLiteral("Sujeito Controle Especial"),
                                                      QStringLiteral("2")}}
                    : QList<QPair<QString, QString>>{{QStringLiteral("Sim"), QStringLiteral("S")},
                                                     {QStringLiteral("Não"), QStringLiteral("N")}};
            for (int i = 0; i < itens.size(); ++i) {
                auto* r = new QRadioButton(itens[i].first);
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
            g->addWidget(quadro, c.linha * 2, c.coluna, 2, c.span);
            return;
        }
        if (c.marcas & Desligado)
            w->setEnabled(false);
        if (c.dica)
            w->setToolTip(QString::fromUtf8(c.dica));
    };

    for (const CampoRegistro& c : kCampos)
        montaCampo(c, grades[c.onde],
                   c.tipo != Tipo::Quadro ? nullptr
                                          : (c.nome == QLatin1String("ProdutoFarmaceutico")
                                                 ? static_cast<QWidget*>(ProdutoFarmaceutico)
                                                 : promocao));
    ProdutoFarmaceutico->setVisible(false);
    grades[Geral]->setRowStretch(16, 1);
    grades[Promocao]->setRowStretch(2, 1);
    grades[Complementos]->setRowStretch(20, 1);
    grades[Fiscal]->setRowStretch(20, 1);
    for (const char* o : {"0 - Nacional", "1 - Estrangeira - Importação Direta",
                          "2 - Estrangeira - Adquirida no Mercado Interno"})
        lista(QStringLiteral("classifica_origem"))->addItem(QString::fromUtf8(o), QString::fromUtf8(o));
    ligaHandlersRegistro();

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    static_cast<QVBoxLayout*>(layout())->addWidget(StatusBar1);
}

void TFrmCadastroProdutos::ligaHandlersRegistro() {
    tulvar::ui::connectGuarded(lista(QStringLiteral("grupo")), &QComboBox::activated, this,
                               [this] { grupoPropertiesEditValueChanged(); });
    for (QRadioButton* r : campo(QStringLiteral("fp"))->findChildren<QRadioButton*>())
        tulvar::ui::connectGuarded(r, &QRadioButton::clicked, this, [this] { fpPropertiesChange(); });
    tulvar::ui::connectGuarded(marca(QStringLiteral("vasilhame")), &QCheckBox::toggled, this,
                               [this] { vasilhamePropertiesEditValueChanged(); });
    // The lookup buttons beside the lookup controls.
    const struct {
        const char* controle;
        std::function<void()> acao;
    } botoes[] = {{"codigo_fornecedor", [this] { codigo_fornecedorPropertiesButtonClick(); }},
                  {"aliquota", [this] { aliquotaPropertiesButtonClick(); }},
                  {"NCM", [this] { NCMPropertiesButtonClick(); }},
                  {"CEST", [this] { CESTPropertiesButtonClick(); }},
                  {"codigo_perfil_fiscal",
                   [this] { codigo_perfilPropertiesButtonClick(QStringLiteral("codigo_perfil_fiscal")); }},
                  {"codigo_perfil_fiscal_sat", [this] {
                       codigo_perfilPropertiesButtonClick(QStringLiteral("codigo_perfil_fiscal_sat"));
                   }}};
    for (const auto& b : botoes) {
        QLineEdit* e = texto(QString::fromLatin1(b.controle));
        QAction* a = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
        a->setObjectName(QString::fromLatin1(b.controle) + QStringLiteral("Botao"));
        a->setToolTip(QStringLiteral("Pesquisar"));
        tulvar::ui::connectGuarded(a, &QAction::triggered, this, b.acao);
    }
    tulvar::ui::connectGuarded(texto(QStringLiteral("codigo_fornecedor")), &QLineEdit::editingFinished, this,
                               [this] { codigo_fornecedorExit(); });
    tulvar::ui::connectGuarded(texto(QStringLiteral("aliquota")), &QLineEdit::editingFinished, this,
                               [this] { aliquotaExit(); });
    tulvar::ui::connectGuarded(texto(QStringLiteral("codigo_perfil_fiscal")), &QLineEdit::editingFinished,
                               this, [this] { codigo_perfilExit(QStringLiteral("codigo_perfil_fiscal")); });
    tulvar::ui::connectGuarded(texto(QStringLiteral("codigo_perfil_fiscal_sat")), &QLineEdit::editingFinished,
                               this,
                               [this] { codigo_perfilExit(QStringLiteral("codigo_perfil_fiscal_sat")); });
    tulvar::ui::connectGuarded(cxPageControl2, &QTabWidget::currentChanged, this,
                               [this] { cxPageControl2Change(); });
}
