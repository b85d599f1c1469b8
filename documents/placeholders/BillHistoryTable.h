#pragma once
// The bill-history table of invoices ("請求の履歴"): a row per bill of the tenancy with its
// parts, what was received for it and the running balance.
class CCust;
class CReplaceDoc;

// Fills the generator's table and renders it, in the output kind, into its table text.
void RenderBillHistory(CReplaceDoc& doc, const CCust& cust);
