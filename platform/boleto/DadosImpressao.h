#pragma once

#include "platform/boleto/Bancos.h"
#include "platform/boleto/Boleto.h"
#include "platform/report/DataSource.h"

#include <memory>

// The printed texts of each title, as the layouts read them: one row per title of the component,
// every amount and date already in the boleto's own form.

namespace tulvar::boleto {

std::shared_ptr<report::TableSource> DadosTitulos(const Componente& c, const Banco& banco);
// The bank's logo in the logo folder ("001.png", "001.bmp" or "001.jpg"); empty when none is there.
QString LogoBanco(const QString& pastaLogos, const Banco& banco);
// The instruction lines printed for the payer: the discount, rebate, fine, interest and protest of
// the title, then its message.
QStringList InstrucoesImpressas(const Titulo& t);
// A CPF or CNPJ in its printed form; other texts as they are.
QString DocumentoFormatado(const QString& documento);

} // namespace tulvar::boleto
