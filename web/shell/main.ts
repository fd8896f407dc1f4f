// Entry of the main page.
export {};
document.body.dataset.ready = "1";
