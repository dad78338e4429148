#pragma once

// The screens tests open, each the way its user finds it. Header-only: only the tests of the
// screen's own folder include it, and they link that folder.

#include "catalogue/PaginaConversaoProduto.h"
#include "catalogue/PaginaFornecedorProduto.h"
#include "catalogue/PaginaGradeProduto.h"
#include "catalogue/PaginaGraficoProduto.h"
#include "catalogue/PaginaKitProduto.h"
#include "catalogue/PaginaLoteProduto.h"
#include "catalogue/PaginaTabelaPrecoProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/db/Connection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace tulvar::test {

// The text of the main window's user panel a product register stamps its log rows with.
inline const QString kPainelGerente = QStringLiteral("Usuário: gerente Caixa: 1 Turno: 1");

// Shown and made the active window, as after a click in the menu.
inline void MostraAtiva(QWidget& w) {
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("window not active");
}

// The product register over the test's connection, with the main window's seams answered (the
// manager authorizes, the user panel is `kPainelGerente`); `prepara` changes them, or anything
// else, before the window shows.
inline std::unique_ptr<TFrmCadastroProdutos>
AbreCadastroProdutos(db::Connection& c, const std::function<void(TFrmCadastroProdutos&)>& prepara = {}) {
    auto w = std::make_unique<TFrmCadastroProdutos>(nullptr, &c);
    w->TextoPainelUsuario = [] { return kPainelGerente; };
    w->AutorizacaoGerente = [] { return true; };
    if (prepara)
        prepara(*w);
    MostraAtiva(*w);
    return w;
}

// Searches the product by its code as the user does: "Codigo" chosen, the code typed, Return.
inline void PesquisaCodigoProduto(TFrmCadastroProdutos& w, qint64 codigo) {
    w.CampoPesquisa->setCurrentIndex(w.CampoPesquisa->findText(QStringLiteral("Codigo")));
    w.ChavePesquisa->setFocus();
    w.ChavePesquisa->clear();
    QTest::keyClicks(w.ChavePesquisa, QString::number(codigo));
    QTest::keyClick(w.ChavePesquisa, Qt::Key_Return);
}

// The register opened on product `codigo`, found by its code.
inline std::unique_ptr<TFrmCadastroProdutos>
AbreProduto(db::Connection& c, qint64 codigo = 1,
            const std::function<void(TFrmCadastroProdutos&)>& prepara = {}) {
    auto w = AbreCadastroProdutos(c, prepara);
    PesquisaCodigoProduto(*w, codigo);
    return w;
}

} // namespace tulvar::test
